# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzz targets: name, source in fuzz/, the library it drives. Each has its seed
# corpus in fuzz/corpus/<name>/. Read by fuzz/CMakeLists.txt (the libFuzzer programs)
# and tests/fuzz/CMakeLists.txt (the corpus replays of the normal build).
set(ORVANAP_FUZZ_DIR ${CMAKE_SOURCE_DIR}/fuzz)
set(ORVANAP_FUZZ_TARGETS
    backup_file BackupFileFuzzer.cpp orvanap_files
    mac_import MacImportFuzzer.cpp orvanap_rules
    tftp_engine TftpEngineFuzzer.cpp orvanap_firmware
    check_image CheckImageFuzzer.cpp orvanap_firmware
    version_rules VersionRulesFuzzer.cpp orvanap_rules
    snmp_decode SnmpDecodeFuzzer.cpp orvanap_snmp
    manager_response ManagerResponseFuzzer.cpp orvanap_snmp
    snmp_receive SnmpReceiveFuzzer.cpp orvanap_snmp
    text_output TextOutputFuzzer.cpp orvanap_cli_lib
    cli_input CliInputFuzzer.cpp orvanap_cli_lib
    sim_request SimRequestFuzzer.cpp orvanap_sim_lib
    sim_firmware SimFirmwareFuzzer.cpp orvanap_sim_lib
    network_settings NetworkSettingsFuzzer.cpp orvanap_rules)
