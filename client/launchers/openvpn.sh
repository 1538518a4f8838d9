#!/bin/sh
# openvpn.exe of the application folder: the system's openvpn, told to pass over
# the directives that only the Windows build knows.
exec /usr/sbin/openvpn --ignore-unknown-option register-dns dhcp-renew block-outside-dns "$@"
