# The pages' font and icon font, taken at build time from the Debian packages
# fonts-inter and fonts-material-design-icons-iconfont and compiled into the
# resources under ":/resources/fonts/". Link the object library `ui_resources`.
set(UI_FONT_FILES
    /usr/share/fonts/opentype/inter/Inter-Regular.otf
    /usr/share/fonts/opentype/inter/Inter-SemiBold.otf
    /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf)

set(ui_resource_dir ${CMAKE_CURRENT_BINARY_DIR}/ui-resources)
set(ui_qrc_entries "")
foreach(font ${UI_FONT_FILES})
    if(NOT EXISTS ${font})
        message(FATAL_ERROR "${font} is missing: run scripts/install-deps")
    endif()
    get_filename_component(name ${font} NAME)
    configure_file(${font} ${ui_resource_dir}/fonts/${name} COPYONLY)
    string(APPEND ui_qrc_entries "        <file alias=\"fonts/${name}\">fonts/${name}</file>\n")
endforeach()
file(WRITE ${ui_resource_dir}/ui-resources.qrc.in
    "<RCC>\n    <qresource prefix=\"/resources\">\n${ui_qrc_entries}    </qresource>\n</RCC>\n")
configure_file(${ui_resource_dir}/ui-resources.qrc.in ${ui_resource_dir}/ui-resources.qrc COPYONLY)

add_library(ui_resources OBJECT ${ui_resource_dir}/ui-resources.qrc)
set_target_properties(ui_resources PROPERTIES AUTORCC ON)
target_link_libraries(ui_resources PUBLIC Qt5::Core)

# The pages' German texts. The client's translation file "keltra_de.qm" is made
# from its own .ts files together with this one (lrelease takes several).
set(UI_PAGE_TRANSLATIONS ${CMAKE_SOURCE_DIR}/client/qml/i18n/pages_de.ts CACHE INTERNAL "")
