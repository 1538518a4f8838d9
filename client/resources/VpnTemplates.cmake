# The OpenVPN and stunnel configuration templates the client ships: the
# deployment's CA certificate and static key are filled in, the line ends become
# CR LF, and a Qt resource file lists them under :/resources/config/.
# orvane_vpn_templates(out_var) sets out_var to the resource's generated sources.
function(orvane_vpn_templates out_var)
    set(source_dir ${CMAKE_SOURCE_DIR}/client/resources/config)
    set(output_dir ${CMAKE_BINARY_DIR}/client/resources/config)

    file(READ ${ORVANE_DEPLOYMENT_DIR}/ca.crt ca_text)
    string(REGEX MATCH "-----BEGIN CERTIFICATE-----.*-----END CERTIFICATE-----" VPN_CA_CERTIFICATE "${ca_text}")
    file(READ ${ORVANE_DEPLOYMENT_DIR}/tls-crypt.key key_text)
    string(REGEX MATCH "-----BEGIN OpenVPN Static key V1-----.*-----END OpenVPN Static key V1-----"
           VPN_STATIC_KEY "${key_text}")
    if(NOT VPN_CA_CERTIFICATE OR NOT VPN_STATIC_KEY)
        message(FATAL_ERROR "The deployment in ${ORVANE_DEPLOYMENT_DIR} lacks ca.crt or tls-crypt.key")
    endif()
    # configure_file ends the template's own lines with CR LF, not those of the values.
    foreach(value VPN_CA_CERTIFICATE VPN_STATIC_KEY)
        string(REPLACE "\r" "" ${value} "${${value}}")
        string(REPLACE "\n" "\r\n" ${value} "${${value}}")
    endforeach()

    set(entries "")
    foreach(template openvpn/general.ovpn stunnel/stunnel.ovpn stunnel/stunnel.conf)
        configure_file(${source_dir}/${template}.in ${output_dir}/${template} @ONLY NEWLINE_STYLE CRLF)
        string(APPEND entries "        <file alias=\"resources/config/${template}\">${output_dir}/${template}</file>\n")
    endforeach()
    file(CONFIGURE OUTPUT ${output_dir}/vpn_templates.qrc
         CONTENT "<RCC>\n    <qresource prefix=\"/\">\n${entries}    </qresource>\n</RCC>\n")

    qt5_add_resources(resource_sources ${output_dir}/vpn_templates.qrc)
    set(${out_var} ${resource_sources} PARENT_SCOPE)
endfunction()
