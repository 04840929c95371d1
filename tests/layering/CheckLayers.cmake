# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DORVANAP_SRC_DIR=<src> -P CheckLayers.cmake: fails, naming the file and the header,
# when a source folder includes a folder it may not use, or Qt where Qt has no place.
cmake_minimum_required(VERSION 3.25)

# What each folder may include besides itself.
set(allowed_common "")
set(allowed_res "")
set(allowed_domain "common")
set(allowed_rules "common;res;domain")
set(allowed_snmp "common;res;domain;rules")
set(allowed_wep "common;res;domain;rules")
set(allowed_firmware "common;domain")
set(allowed_files "common;res;domain;rules")
set(allowed_operations "common;res;domain;rules;snmp;wep;files;firmware")
set(allowed_sim "common;res;domain;rules;snmp;firmware")
set(allowed_words "common;res;domain;rules;operations")
# The front ends reach access points through operations/ only: the manager and the
# firmware transfer engine are not theirs to include (nor to link).
set(allowed_cli "common;res;domain;rules;wep;files;operations;words")
set(allowed_dialogs "common;res;domain;rules;wep;files;operations;words")
set(allowed_view "common;res;domain;rules;wep;files;operations;dialogs;words")
set(allowed_app "common;res;domain;rules;wep;files;operations;dialogs;view;words")
set(qt_folders "dialogs;view;app")
# Single headers a folder may not include although their folder is allowed.
set(forbidden_sim "snmp/SnmpManager.h")
# The front ends compile operations' headers, so those name neither the manager nor the
# engine; SessionAccess.h, the manager behind a session, is for operations and tests only.
set(private_to_operations "snmp;firmware")
set(operations_private_headers "SessionAccess.h")

set(failures "")
foreach(folder common res domain rules snmp wep firmware files operations words sim cli dialogs view app)
    file(GLOB_RECURSE sources ${ORVANAP_SRC_DIR}/${folder}/*.h ${ORVANAP_SRC_DIR}/${folder}/*.cpp)
    foreach(source ${sources})
        file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header
                "${line}")
            if(header MATCHES "^Q[A-Za-z]*$" OR header MATCHES "^Qt[A-Za-z]*/")
                if(NOT folder IN_LIST qt_folders)
                    list(APPEND failures "${source}: ${header} (no Qt in ${folder})")
                endif()
            elseif(line MATCHES "\"" AND header MATCHES "^([a-z]+)/")
                set(target ${CMAKE_MATCH_1})
                if(NOT target STREQUAL folder AND NOT target IN_LIST allowed_${folder})
                    list(APPEND failures "${source}: ${header} (${folder} may not use ${target})")
                elseif(header IN_LIST forbidden_${folder})
                    list(APPEND failures "${source}: ${header} (not for ${folder})")
                elseif(folder STREQUAL "operations" AND source MATCHES "\\.h$"
                        AND target IN_LIST private_to_operations)
                    get_filename_component(name ${source} NAME)
                    if(NOT name IN_LIST operations_private_headers)
                        list(APPEND failures
                            "${source}: ${header} (a front end compiles operations' headers)")
                    endif()
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "Includes against the arrows:\n${text}")
endif()
message(STATUS "Every include follows the arrows.")
