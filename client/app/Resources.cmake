# Resource files generated at configure time from the folders they list, so that
# adding a page or an image needs no change here (CONFIGURE_DEPENDS globs).

# Writes a .qrc that puts every file of `files` under "<alias_prefix>/<path
# relative to base>"; the file is rewritten only when its text changes.
function(orvane_write_qrc qrc_file base alias_prefix)
    set(entries "")
    foreach(file ${ARGN})
        file(RELATIVE_PATH relative ${base} ${file})
        string(APPEND entries "        <file alias=\"${alias_prefix}/${relative}\">${file}</file>\n")
    endforeach()
    file(CONFIGURE OUTPUT ${qrc_file}
         CONTENT "<!DOCTYPE RCC><RCC version=\"1.0\">\n    <qresource prefix=\"/\">\n${entries}    </qresource>\n</RCC>\n"
         @ONLY)
endfunction()

# The QML pages: every file under client/qml/ as "qrc:/qml/...".
function(orvane_qml_resources out_var)
    set(qml_dir ${CMAKE_SOURCE_DIR}/client/qml)
    file(GLOB_RECURSE qml_files CONFIGURE_DEPENDS ${qml_dir}/*)
    list(FILTER qml_files EXCLUDE REGEX "\\.(md|ts)$")
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/qml.qrc)
    orvane_write_qrc(${qrc} ${qml_dir} qml ${qml_files})
    set(${out_var} ${qrc} PARENT_SCOPE)
endfunction()

# Images and fonts of client/resources/ (icons, images, fonts) as
# ":/resources/...". The VPN templates under config/ have their own resource.
function(orvane_image_resources out_var)
    set(resource_dir ${CMAKE_SOURCE_DIR}/client/resources)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS
         ${resource_dir}/icons/*.png ${resource_dir}/icons/*.svg
         ${resource_dir}/images/*.png ${resource_dir}/images/*.svg
         ${resource_dir}/fonts/*.ttf ${resource_dir}/fonts/*.otf)
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/images.qrc)
    orvane_write_qrc(${qrc} ${resource_dir} resources ${files})
    set(${out_var} ${qrc} PARENT_SCOPE)
endfunction()

# The application icon rendered from its drawing at the sizes the window and the
# tray use: app.png (64) and app-<size>.png for the tray's own sizes.
function(orvane_app_icon_resources out_var)
    set(svg ${CMAKE_SOURCE_DIR}/client/resources/icons/app/app.svg)
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/icons/app)
    set(outputs ${out_dir}/app.png ${out_dir}/app-16.png ${out_dir}/app-22.png
                ${out_dir}/app-24.png ${out_dir}/app-32.png ${out_dir}/app-48.png)
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
        COMMAND svgrender ${svg} ${out_dir}/app.png 64 ${out_dir}/app-16.png 16
                ${out_dir}/app-22.png 22 ${out_dir}/app-24.png 24
                ${out_dir}/app-32.png 32 ${out_dir}/app-48.png 48
        DEPENDS svgrender ${svg}
        COMMENT "Rendering the application icon")
    # rcc runs here rather than through qt5_add_resources, which would list the
    # not yet rendered files at configure time.
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/appicon.qrc)
    orvane_write_qrc(${qrc} ${CMAKE_CURRENT_BINARY_DIR} resources ${outputs})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/qrc_appicon.cpp)
    add_custom_command(OUTPUT ${source}
        COMMAND Qt5::rcc --name appicon --output ${source} ${qrc}
        DEPENDS ${qrc} ${outputs})
    set(${out_var} ${source} PARENT_SCOPE)
endfunction()
