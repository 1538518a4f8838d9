# The country flags of the server lists, from the Debian package
# iso-flags-png-320x240: scaled once at build time to the size the list rows
# show them at (48x36, twice a 24-pixel flag) and compiled into a resource
# under :/resources/icons/flags/<code>.png, with the package's generic flag as
# unknown.png. orvane_flag_resources(out_var) sets out_var to the resource's
# generated source.
set(ORVANE_FLAGS_SOURCE /usr/share/iso-flags-png-320x240 CACHE PATH "Folder of the country flag images")

function(orvane_flag_resources out_var)
    set(output_dir ${CMAKE_BINARY_DIR}/client/resources/icons/flags)
    file(GLOB flag_files ${ORVANE_FLAGS_SOURCE}/??.png)
    if(NOT flag_files OR NOT EXISTS ${ORVANE_FLAGS_SOURCE}/_generic.png)
        message(FATAL_ERROR "No country flags in ${ORVANE_FLAGS_SOURCE}: run scripts/install-deps")
    endif()

    set(pairs unknown=_generic.png)
    set(outputs ${output_dir}/unknown.png)
    set(entries "        <file alias=\"resources/icons/flags/unknown.png\">${output_dir}/unknown.png</file>\n")
    foreach(file ${flag_files})
        get_filename_component(code ${file} NAME_WE)
        list(APPEND pairs ${code}=${code}.png)
        list(APPEND outputs ${output_dir}/${code}.png)
        string(APPEND entries "        <file alias=\"resources/icons/flags/${code}.png\">${output_dir}/${code}.png</file>\n")
    endforeach()

    add_executable(scale-flags ${CMAKE_SOURCE_DIR}/client/resources/flags/scale-flags.cpp)
    target_link_libraries(scale-flags PRIVATE Qt5::Gui)
    set_target_properties(scale-flags PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    add_custom_command(OUTPUT ${outputs}
        COMMAND scale-flags ${ORVANE_FLAGS_SOURCE} ${output_dir} 48 36 ${pairs}
        DEPENDS scale-flags
        COMMENT "Scaling the country flags")

    set(qrc ${output_dir}/flags.qrc)
    file(CONFIGURE OUTPUT ${qrc} CONTENT "<RCC>\n    <qresource prefix=\"/\">\n${entries}    </qresource>\n</RCC>\n")
    # PNG data does not shrink further; rcc stores it as it is.
    set(source ${CMAKE_CURRENT_BINARY_DIR}/qrc_flags.cpp)
    add_custom_command(OUTPUT ${source}
        COMMAND Qt5::rcc --name flags --no-compress --output ${source} ${qrc}
        DEPENDS ${qrc} ${outputs}
        COMMENT "Compiling the country flags into a resource")
    set(${out_var} ${source} PARENT_SCOPE)
endfunction()
