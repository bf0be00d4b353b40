# The Windows program as a folder to deploy, its zip and its installer: the two programs with
# what they need to start on a clean 64-bit Windows 10 or 11 and nothing more.
# `windows-package` builds all three:
#   vertebra-<version>-windows-x64/   vertebra-<version>-windows-x64.zip   ...-windows-x64.msi
# Qt's libraries, platform plugin and style come from the Qt kit, the compiler's runtime from
# mingw-w64, the Russian of Qt's texts from the program's own translation (resources/).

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

# The licences and notices of everything in the folder, made from what is built: the Qt kit's
# record of the third-party code compiled into its libraries (cmake/qt-third-party-notices.pl),
# its source package and Qt's licence texts; the versions and copyright files of the Debian
# packages the rest comes from.
set(_kit_notices ${VERTEBRA_QT_PREFIX}/notices)
foreach(kept ${_kit_notices}/used-files.txt ${_kit_notices}/qtbase/LICENSES/LGPL-3.0-only.txt
        ${_kit_notices}/qtbase/LICENSES/GPL-3.0-only.txt)
    if(NOT EXISTS ${kept})
        message(FATAL_ERROR "the Qt kit ${VERTEBRA_QT_PREFIX} keeps no ${kept}: build it again "
            "with cmake/windows-qt-kit.sh")
    endif()
endforeach()
file(READ ${VERTEBRA_QT_PREFIX}/.complete _kit_made)
if(NOT _kit_made MATCHES "from Debian's qt6-base ([^ \n]+)")
    message(FATAL_ERROR "the Qt kit ${VERTEBRA_QT_PREFIX} does not say which source it was built from")
endif()
set(QT_SOURCE_VERSION ${CMAKE_MATCH_1})
file(GLOB _kit_source RELATIVE ${VERTEBRA_QT_PREFIX}/source ${VERTEBRA_QT_PREFIX}/source/qt6-base_*)
if(NOT _kit_source)
    message(FATAL_ERROR "the Qt kit ${VERTEBRA_QT_PREFIX} keeps no source package")
endif()
list(SORT _kit_source)
set(QT_SOURCE_FILES "")
foreach(file IN LISTS _kit_source)
    string(APPEND QT_SOURCE_FILES "  ${file}\n")
endforeach()
string(REGEX REPLACE "\n$" "" QT_SOURCE_FILES "${QT_SOURCE_FILES}")
set(QT_VERSION ${Qt6Core_VERSION})
set(VERSION ${PROJECT_VERSION})
# qpdf, libjpeg-turbo and zlib are linked into the programs from the qpdf kit, which keeps their
# licences and notices and the source packages they were built from.
set(_qpdf_notices ${VERTEBRA_QPDF_PREFIX}/notices)
foreach(kept qpdf/LICENSE.txt qpdf/NOTICE.md libjpeg-turbo/LICENSE.md libjpeg-turbo/README.ijg
        zlib/LICENSE)
    if(NOT EXISTS ${_qpdf_notices}/${kept})
        message(FATAL_ERROR "the qpdf kit ${VERTEBRA_QPDF_PREFIX} keeps no notices/${kept}: build "
            "it again with cmake/windows-qpdf-kit.sh")
    endif()
endforeach()
file(GLOB _qpdf_source RELATIVE ${VERTEBRA_QPDF_PREFIX}/source ${VERTEBRA_QPDF_PREFIX}/source/*)
list(SORT _qpdf_source)
set(QPDF_SOURCE_FILES "")
foreach(file IN LISTS _qpdf_source)
    string(APPEND QPDF_SOURCE_FILES "  ${file}\n")
endforeach()
string(REGEX REPLACE "\n$" "" QPDF_SOURCE_FILES "${QPDF_SOURCE_FILES}")
function(vertebra_package_version variable package)
    execute_process(COMMAND dpkg-query -W -f=\${${ARGN}Version} ${package}
        OUTPUT_VARIABLE version RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT version)
        message(FATAL_ERROR "the Debian package ${package}, whose files the Windows folder ships, "
            "is not installed")
    endif()
    set(${variable} ${version} PARENT_SCOPE)
endfunction()
vertebra_package_version(GCC_RUNTIME_VERSION gcc-mingw-w64-x86-64-posix-runtime)
vertebra_package_version(MINGW_VERSION mingw-w64-x86-64-dev)
set(_notices ${CMAKE_BINARY_DIR}/notices)
foreach(language en ru)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/NOTICE.${language}.txt.in
        ${_notices}/NOTICE.${language}.txt @ONLY)
endforeach()
add_custom_command(OUTPUT ${_notices}/qt-third-party.txt
    COMMAND perl ${PROJECT_SOURCE_DIR}/cmake/qt-third-party-notices.pl ${VERTEBRA_QT_PREFIX}
        ${_notices}/qt-third-party.txt
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/qt-third-party-notices.pl ${_kit_notices}/used-files.txt
    COMMENT "The notices of the third-party code in the Qt kit's shipped libraries"
    VERBATIM)
add_custom_target(windows-notices ALL DEPENDS ${_notices}/qt-third-party.txt)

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
# The user's guide as PDF is made by the native build (docs/GuidePdf.cpp), which can run here.
set(VERTEBRA_GUIDE_PDF "" CACHE FILEPATH "The user's guide as PDF, made by the native build")
if(NOT EXISTS "${VERTEBRA_GUIDE_PDF}")
    message(FATAL_ERROR "the Windows folder takes the user's guide as PDF from the native build: "
        "build that first (make build) and give -DVERTEBRA_GUIDE_PDF=<its folder>/docs/user-guide.ru.pdf")
endif()
# The documents: the guide, the licences and the notices; the folder's only, not the build's.
set(VERTEBRA_WINDOWS_NOTICES
    "${VERTEBRA_GUIDE_PDF}|user-guide.ru.pdf"
    "${PROJECT_SOURCE_DIR}/LICENSE|LICENSE.txt"
    "${_notices}/NOTICE.en.txt|NOTICE.en.txt"
    "${_notices}/NOTICE.ru.txt|NOTICE.ru.txt"
    "${_kit_notices}/qtbase/LICENSES/LGPL-3.0-only.txt|licences/LGPL-3.0.txt"
    "${_kit_notices}/qtbase/LICENSES/GPL-3.0-only.txt|licences/GPL-3.0.txt"
    "${_notices}/qt-third-party.txt|licences/qt-third-party.txt"
    "${_qpdf_notices}/qpdf/LICENSE.txt|licences/Apache-2.0.txt"
    "${_qpdf_notices}/qpdf/NOTICE.md|licences/qpdf-notice.txt"
    "${_qpdf_notices}/libjpeg-turbo/LICENSE.md|licences/libjpeg-turbo.txt"
    "${_qpdf_notices}/libjpeg-turbo/README.ijg|licences/libjpeg-turbo-ijg.txt"
    "${_qpdf_notices}/zlib/LICENSE|licences/zlib.txt"
    "/usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright|licences/gcc-runtime.txt"
    "/usr/share/doc/mingw-w64-x86-64-dev/copyright|licences/mingw-w64.txt")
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
string(JOIN "\n" _notices_files ${VERTEBRA_WINDOWS_NOTICES})
file(WRITE ${CMAKE_BINARY_DIR}/windows-files.txt "${_files}\n${_notices_files}\n")
# The folder the build puts its programs in holds the same but for the notices, so that they
# and the tests start there as they do from the deployed folder; and Qt's test library for the
# tests.
file(WRITE ${CMAKE_BINARY_DIR}/windows-runtime-files.txt "${_files}\n${_qt_bin}/Qt6Test.dll|Qt6Test.dll\n")
add_custom_target(windows-runtime ALL
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
        -DFILES=${CMAKE_BINARY_DIR}/windows-runtime-files.txt
        -P ${PROJECT_SOURCE_DIR}/cmake/WindowsFolder.cmake
    COMMENT "Qt and the compiler's runtime beside the programs"
    VERBATIM)
add_dependencies(windows-runtime qt_translation)
# How the folder, the zip and the installer are made, but for their places; signed when
# VERTEBRA_SIGN_PKCS12 and VERTEBRA_SIGN_PASSWORD_FILE are in the environment.
set(VERTEBRA_PACKAGE_BUILD ${VERTEBRA_INSTALLER_BUILD} -DFILES=${CMAKE_BINARY_DIR}/windows-files.txt
    -DPROGRAMS=$<TARGET_FILE:vertebra>,$<TARGET_FILE:vertebra-grade>,$<TARGET_FILE:vertebra-study-report>
    -DCHECKER=$<TARGET_FILE_NAME:vertebra-grade> -DSTRIP=${CMAKE_STRIP}
    -DMANIFEST=${VERTEBRA_VALIDATION_FOLDER}/manifest.sha256 -DOSSLSIGNCODE=${VERTEBRA_OSSLSIGNCODE}
    -DZIP_TOOL=${VERTEBRA_ZIP} -DVERSION=${PROJECT_VERSION})
add_custom_target(windows-package
    COMMAND ${CMAKE_COMMAND} ${VERTEBRA_PACKAGE_BUILD}
        -DZIP=${CMAKE_BINARY_DIR}/${VERTEBRA_WINDOWS_FOLDER}.zip
        -DMSI=${CMAKE_BINARY_DIR}/${VERTEBRA_WINDOWS_FOLDER}.msi
        -DWORK=${CMAKE_BINARY_DIR}/windows-installer
        -P ${PROJECT_SOURCE_DIR}/cmake/WindowsPackage.cmake
    DEPENDS vertebra vertebra-grade vertebra-study-report windows-notices qt_translation
    COMMENT "The Windows folder ${VERTEBRA_WINDOWS_FOLDER}, its zip and its installer"
    VERBATIM)
