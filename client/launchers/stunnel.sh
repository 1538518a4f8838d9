#!/bin/bash
# stunnel.exe of the application folder: the system's stunnel in the foreground,
# so that it reports "Configuration successful" on its output. It reads a copy of
# the given file (without CR line ends) through a pipe, so the caller may delete
# the file as soon as stunnel is ready. exec keeps the caller's process id, so
# stopping the process stops stunnel itself.
config=${1:?usage: stunnel.exe CONFIG_FILE}
[ -r "$config" ] || { echo "Cannot read configuration file '$config'" >&2; exit 1; }
exec /usr/bin/stunnel4 -fd 3 3< <(printf 'foreground = yes\npid =\n'; tr -d '\r' < "$config")
