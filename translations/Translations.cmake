# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop program's translations, included by src/app/CMakeLists.txt: every
# translations/orvanap_<language>.ts is compiled to a .qm and embedded in orvanap_gui
# under :/i18n; `make translations` brings the .ts files up to date with the sources.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

# The languages besides English; each has translations/orvanap_<language>.ts.
set(ORVANAP_LANGUAGES de)
# Where the desktop program's texts are: lupdate reads these folders and the string
# table's texts, which orvanap-string-texts writes as markers.
set(ORVANAP_TRANSLATED_SOURCES
    ${CMAKE_SOURCE_DIR}/src/app ${CMAKE_SOURCE_DIR}/src/view ${CMAKE_SOURCE_DIR}/src/dialogs)
set(ORVANAP_STRING_TEXTS ${CMAKE_BINARY_DIR}/translations/StringTableTexts.cpp)

set(ORVANAP_TS_FILES)
foreach(language ${ORVANAP_LANGUAGES})
    list(APPEND ORVANAP_TS_FILES ${CMAKE_SOURCE_DIR}/translations/orvanap_${language}.ts)
endforeach()

set_source_files_properties(${ORVANAP_TS_FILES} PROPERTIES
    OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/translations)
qt_add_lrelease(orvanap_gui TS_FILES ${ORVANAP_TS_FILES} QM_FILES_OUTPUT_VARIABLE orvanap_qm_files)
qt_add_resources(orvanap_gui orvanap_translations PREFIX /i18n
    BASE ${CMAKE_BINARY_DIR}/translations FILES ${orvanap_qm_files})

add_executable(orvanap-string-texts ${CMAKE_SOURCE_DIR}/tools/translations/StringTableTexts.cpp)
target_link_libraries(orvanap-string-texts PRIVATE orvanap_res)

# Runs lupdate over the sources into every .ts: new texts come in unfinished, texts
# no longer in the sources go. No source locations, so that the files only change
# when a text does.
set(orvanap_lupdate_commands)
foreach(ts ${ORVANAP_TS_FILES})
    get_filename_component(ts_name ${ts} NAME_WE)
    string(REPLACE "orvanap_" "" language ${ts_name})
    list(APPEND orvanap_lupdate_commands
        COMMAND $<TARGET_FILE:Qt6::lupdate> -silent -I ${CMAKE_SOURCE_DIR}/src -locations none
            -no-obsolete -target-language ${language} ${ORVANAP_TRANSLATED_SOURCES}
            ${ORVANAP_STRING_TEXTS} -ts ${ts})
endforeach()
add_custom_target(update_translations
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/translations
    COMMAND $<TARGET_FILE:orvanap-string-texts> ${ORVANAP_STRING_TEXTS}
    ${orvanap_lupdate_commands}
    DEPENDS orvanap-string-texts
    COMMENT "Updating translations/*.ts from the sources"
    VERBATIM)

# The tests check the same files against the same sources.
set(ORVANAP_TRANSLATED_SOURCES ${ORVANAP_TRANSLATED_SOURCES} CACHE INTERNAL "")
set(ORVANAP_TS_FILES ${ORVANAP_TS_FILES} CACHE INTERNAL "")
