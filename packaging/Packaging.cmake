# SPDX-License-Identifier: GPL-3.0-or-later
# What an installation holds beside the programs (the MIB, the manual, the desktop entry,
# icons, metainfo, man pages, shell completion). Installed paths are relative to the
# prefix, so that an installation can be moved or unpacked anywhere. The Debian packages
# (debian/, make package) split this installation by need.

# The project has no web site or mail address of its own yet: the defaults use the domain
# reserved for documentation, as the lab's addresses do. Set them when publishing.
set(ORVANAP_HOMEPAGE "https://orvanap.example.org" CACHE STRING
    "Web page named by the AppStream metainfo")
# The desktop entry's and the metainfo's reverse-DNS name.
set(ORVANAP_APP_ID org.example.orvanap)
set(ORVANAP_ZSH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions CACHE STRING
    "Where the zsh completion goes, relative to the prefix (Debian's folder by default)")

set(ORVANAP_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(ORVANAP_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/orvanap)

# --- data: the MIB and the manual ----------------------------------------------------------

install(FILES ${CMAKE_SOURCE_DIR}/mibs/KV93L204.mib DESTINATION ${ORVANAP_SHARE_DIR})

# The pages are named by topic; the help topics map to them in src/app/HelpWindow.cpp.
set(ORVANAP_MANUAL_PAGES)
foreach(page index main-window settings privacy mac-access password upgrade backup changes network)
    list(APPEND ORVANAP_MANUAL_PAGES ${CMAKE_SOURCE_DIR}/docs/manual/${page}.html)
endforeach()
list(APPEND ORVANAP_MANUAL_PAGES ${CMAKE_SOURCE_DIR}/docs/manual/manual.css)
# The pictures the pages show (at scale 1, and at scale 2 through srcset), read from the
# pages; the German ones stay in the source tree, for the docs.
set(ORVANAP_MANUAL_IMAGES)
foreach(page ${ORVANAP_MANUAL_PAGES})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
    file(READ ${page} text)
    string(REGEX MATCHALL "\\.\\./images/[A-Za-z0-9_-]+\\.png" shown "${text}")
    foreach(image ${shown})
        string(REPLACE "../images/" "${CMAKE_SOURCE_DIR}/docs/images/" image ${image})
        list(APPEND ORVANAP_MANUAL_IMAGES ${image})
    endforeach()
endforeach()
list(REMOVE_DUPLICATES ORVANAP_MANUAL_IMAGES)
list(SORT ORVANAP_MANUAL_IMAGES)
install(FILES ${ORVANAP_MANUAL_PAGES} DESTINATION ${ORVANAP_SHARE_DIR}/manual)
install(FILES ${ORVANAP_MANUAL_IMAGES} DESTINATION ${ORVANAP_SHARE_DIR}/images)
# The build tree holds the manual where an installation does (share/orvanap beside bin/),
# so that the programs run from the build tree find it the same way. It is copied anew, so
# that a page renamed or removed leaves no stale copy behind.
file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/share/orvanap/manual ${CMAKE_BINARY_DIR}/share/orvanap/images)
foreach(file ${ORVANAP_MANUAL_PAGES} ${ORVANAP_MANUAL_IMAGES})
    get_filename_component(folder ${file} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    get_filename_component(name ${file} NAME)
    configure_file(${file} ${CMAKE_BINARY_DIR}/share/orvanap/${folder}/${name} COPYONLY)
endforeach()

# --- man pages -----------------------------------------------------------------------------

# The pages are written in mdoc (docs/man/, where mandoc's lint and the help tests read
# them) and installed as man(7), which mandoc makes with the version in the footer: groff,
# which man shows them with, heads mdoc pages "BSD General Commands Manual". Debian wants
# them compressed; gzip -n keeps the package reproducible.
find_program(ORVANAP_MANDOC mandoc REQUIRED)
find_program(ORVANAP_GZIP gzip)
set(ORVANAP_MAN_PAGES orvanap-sim orvanap-cli)
if(TARGET orvanap)
    list(APPEND ORVANAP_MAN_PAGES orvanap)
endif()
set(ORVANAP_MAN_OUTPUTS)
foreach(page ${ORVANAP_MAN_PAGES})
    set(source ${CMAKE_SOURCE_DIR}/docs/man/${page}.1)
    set(man ${CMAKE_BINARY_DIR}/man/${page}.1)
    set(output ${man})
    set(compress)
    if(ORVANAP_GZIP)
        set(output ${man}.gz)
        set(compress COMMAND ${ORVANAP_GZIP} -9nf ${man})
    endif()
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${ORVANAP_MANDOC} -T man "-Ios=OrvanAP ${PROJECT_VERSION}" ${source} > ${man}
        ${compress}
        DEPENDS ${source} VERBATIM)
    list(APPEND ORVANAP_MAN_OUTPUTS ${output})
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(orvanap_man_pages ALL DEPENDS ${ORVANAP_MAN_OUTPUTS})

# --- shell completion ----------------------------------------------------------------------

install(FILES ${ORVANAP_PACKAGING_DIR}/completion/orvanap-cli.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME orvanap-cli)
install(FILES ${ORVANAP_PACKAGING_DIR}/completion/_orvanap-cli
    DESTINATION ${ORVANAP_ZSH_COMPLETION_DIR})

# --- desktop entry, icons, metainfo --------------------------------------------------------

# The metainfo carries the version and release date of project(); made in every build,
# so that the version test finds it.
set(ORVANAP_METAINFO ${CMAKE_BINARY_DIR}/packaging/${ORVANAP_APP_ID}.metainfo.xml)
configure_file(${ORVANAP_PACKAGING_DIR}/orvanap.metainfo.xml.in ${ORVANAP_METAINFO} @ONLY)
if(TARGET orvanap)
    install(FILES ${ORVANAP_PACKAGING_DIR}/orvanap.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${ORVANAP_APP_ID}.desktop)
    install(FILES ${ORVANAP_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # The theme's icon: the drawing, and pictures of it in the usual sizes.
    set(svg ${ORVANAP_PACKAGING_DIR}/icons/orvanap.svg)
    set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES ${svg} DESTINATION ${hicolor}/scalable/apps)
    find_program(ORVANAP_RSVG_CONVERT rsvg-convert REQUIRED)
    set(pictures)
    foreach(size 16 22 24 32 48 64 128 256)
        set(folder ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps)
        add_custom_command(OUTPUT ${folder}/orvanap.png
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${ORVANAP_RSVG_CONVERT} -w ${size} -h ${size} -o ${folder}/orvanap.png ${svg}
            DEPENDS ${svg} VERBATIM)
        list(APPEND pictures ${folder}/orvanap.png)
        install(FILES ${folder}/orvanap.png DESTINATION ${hicolor}/${size}x${size}/apps)
    endforeach()
    add_custom_target(orvanap_icons ALL DEPENDS ${pictures})
endif()
