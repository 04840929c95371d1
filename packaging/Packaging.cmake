# What an installation holds beside the programs: the MIB and the manual. Installed paths
# are relative to the prefix, so that an installation works wherever it lies.

set(ORVANAP_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ORVANAP_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/orvanap)

# --- data: the MIB and the manual ----------------------------------------------------------

install(FILES ${CMAKE_SOURCE_DIR}/mibs/KV93L204.mib DESTINATION ${ORVANAP_SHARE_DIR})

file(GLOB ORVANAP_MANUAL_PAGES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/docs/manual/*.html ${CMAKE_SOURCE_DIR}/docs/manual/*.css)
file(GLOB ORVANAP_MANUAL_IMAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/images/*.png)
install(FILES ${ORVANAP_MANUAL_PAGES} DESTINATION ${ORVANAP_SHARE_DIR}/manual)
install(FILES ${ORVANAP_MANUAL_IMAGES} DESTINATION ${ORVANAP_SHARE_DIR}/images)
# The build tree holds the manual where an installation does (share/orvanap beside bin/),
# so that the programs run from the build tree find it the same way.
foreach(file ${ORVANAP_MANUAL_PAGES} ${ORVANAP_MANUAL_IMAGES})
    get_filename_component(folder ${file} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    get_filename_component(name ${file} NAME)
    configure_file(${file} ${CMAKE_BINARY_DIR}/share/orvanap/${folder}/${name} COPYONLY)
endforeach()
