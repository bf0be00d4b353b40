# The Windows program as a folder to deploy, its zip and its installer: the two programs with
# what they need to start on a clean 64-bit Windows 10 or 11 and nothing more.
# `windows-package` builds all three:
#   vertebra-<version>-windows-x64/   vertebra-<version>-windows-x64.zip   ...-windows-x64.msi
# Qt's libraries, platform plugin and style come from the Qt kit, the compiler's runtime from
# mingw-w64, Qt's Russian translations (the same files on every system) from the host's Qt.

set(VERTEBRA_WINDOWS_FOLDER vertebra-${PROJECT_VERSION}-windows-x64)

get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT _qt_core_dll)
    get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(_qt_bin ${_qt_core_dll} DIRECTORY)
get_filename_component(_qt_prefix ${_qt_bin} DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE _runtime_dll OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(_runtime_dir ${_runtime_dll} DIRECTORY)
find_file(VERTEBRA_WINPTHREAD_DLL libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(VERTEBRA_WIXL wixl REQUIRED)
find_program(VERTEBRA_MSIBUILD msibuild REQUIRED)
find_program(VERTEBRA_MSIINFO msiinfo REQUIRED)
find_program(VERTEBRA_FAKETIME faketime REQUIRED)
find_program(VERTEBRA_ZIP zip REQUIRED)
find_program(VERTEBRA_OSSLSIGNCODE osslsigncode)
find_file(VERTEBRA_QT_TRANSLATION qtbase_ru.qm PATHS /usr/share/qt6/translations
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# What goes into the folder, as "source|place in the folder"; the programs are added stripped.
set(VERTEBRA_WINDOWS_FILES
    "${_qt_bin}/Qt6Core.dll|Qt6Core.dll"
    "${_qt_bin}/Qt6Gui.dll|Qt6Gui.dll"
    "${_qt_bin}/Qt6Widgets.dll|Qt6Widgets.dll"
    "${_qt_bin}/Qt6PrintSupport.dll|Qt6PrintSupport.dll"
    "${_qt_prefix}/plugins/platforms/qwindows.dll|platforms/qwindows.dll"
    "${_qt_prefix}/plugins/styles/qwindowsvistastyle.dll|styles/qwindowsvistastyle.dll"
    "${_runtime_dir}/libstdc++-6.dll|libstdc++-6.dll"
    "${_runtime_dir}/libgcc_s_seh-1.dll|libgcc_s_seh-1.dll"
    "${VERTEBRA_WINPTHREAD_DLL}|libwinpthread-1.dll"
    "${VERTEBRA_QT_TRANSLATION}|translations/qtbase_ru.qm")
foreach(file IN LISTS VERTEBRA_KNOWN_ANSWERS)
    get_filename_component(name ${file} NAME)
    list(APPEND VERTEBRA_WINDOWS_FILES "${file}|${VERTEBRA_VALIDATION_FOLDER}/${name}")
endforeach()

# How the installer is built from the folder, but for its file, version and work folder.
set(VERTEBRA_INSTALLER_BUILD -DFOLDER=${CMAKE_BINARY_DIR}/${VERTEBRA_WINDOWS_FOLDER}
    -DWXS=${PROJECT_SOURCE_DIR}/packaging/windows/Vertebra.wxs
    -DICON=${PROJECT_SOURCE_DIR}/resources/MAINICON.ico -DWIXL=${VERTEBRA_WIXL}
    -DMSIBUILD=${VERTEBRA_MSIBUILD} -DMSIINFO=${VERTEBRA_MSIINFO} -DFAKETIME=${VERTEBRA_FAKETIME}
    -DSOURCE=${PROJECT_SOURCE_DIR})

string(JOIN "\n" _files ${VERTEBRA_WINDOWS_FILES})
file(WRITE ${CMAKE_BINARY_DIR}/windows-files.txt "${_files}\n")
# The folder the build puts its programs in holds the same, so that they and the tests start
# there as they do from the deployed folder; and Qt's test library for the tests.
file(WRITE ${CMAKE_BINARY_DIR}/windows-runtime-files.txt "${_files}\n${_qt_bin}/Qt6Test.dll|Qt6Test.dll\n")
add_custom_target(windows-runtime ALL
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
        -DFILES=${CMAKE_BINARY_DIR}/windows-runtime-files.txt
        -P ${PROJECT_SOURCE_DIR}/cmake/WindowsFolder.cmake
    COMMENT "Qt and the compiler's runtime beside the programs"
    VERBATIM)
# How the folder, the zip and the installer are made, but for their places; signed when
# VERTEBRA_SIGN_PKCS12 and VERTEBRA_SIGN_PASSWORD_FILE are in the environment.
set(VERTEBRA_PACKAGE_BUILD ${VERTEBRA_INSTALLER_BUILD} -DFILES=${CMAKE_BINARY_DIR}/windows-files.txt
    -DPROGRAMS=$<TARGET_FILE:vertebra>,$<TARGET_FILE:vertebra-grade>
    -DCHECKER=$<TARGET_FILE_NAME:vertebra-grade> -DSTRIP=${CMAKE_STRIP}
    -DMANIFEST=${VERTEBRA_VALIDATION_FOLDER}/manifest.sha256 -DOSSLSIGNCODE=${VERTEBRA_OSSLSIGNCODE}
    -DZIP_TOOL=${VERTEBRA_ZIP} -DVERSION=${PROJECT_VERSION})
add_custom_target(windows-package
    COMMAND ${CMAKE_COMMAND} ${VERTEBRA_PACKAGE_BUILD}
        -DZIP=${CMAKE_BINARY_DIR}/${VERTEBRA_WINDOWS_FOLDER}.zip
        -DMSI=${CMAKE_BINARY_DIR}/${VERTEBRA_WINDOWS_FOLDER}.msi
        -DWORK=${CMAKE_BINARY_DIR}/windows-installer
        -P ${PROJECT_SOURCE_DIR}/cmake/WindowsPackage.cmake
    DEPENDS vertebra vertebra-grade
    COMMENT "The Windows folder ${VERTEBRA_WINDOWS_FOLDER}, its zip and its installer"
    VERBATIM)
