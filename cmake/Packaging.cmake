# A Debian package of the program: make package (cpack -G DEB in the build folder). It has to pass
# lintian with no error and no warning (tests/package/check-lintian.sh).
set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vertebra)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

# Makes `output` from `source`, compressed as Debian wants documents: -n keeps the name and time
# out of the gzip header, so that rebuilds are identical.
function(vertebra_gzip source output)
    get_filename_component(name ${source} NAME)
    get_filename_component(output_dir ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output_dir}
        COMMAND gzip -9nf ${output_dir}/${name}
        DEPENDS ${source}
        COMMENT "Compressing ${name}" VERBATIM)
endfunction()

# The changelog names the version the package carries; the two must not drift apart.
file(STRINGS ${packaging_dir}/changelog changelog_head LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${packaging_dir}/changelog)
if(NOT changelog_head MATCHES "^vertebra \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog does not start with version ${PROJECT_VERSION}: ${changelog_head}")
endif()

# A version without a Debian revision makes this a native package, whose changelog is
# changelog.gz.
set(changelog_gz ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
vertebra_gzip(${packaging_dir}/changelog ${changelog_gz})
add_custom_target(package_changelog ALL DEPENDS ${changelog_gz})

install(FILES ${changelog_gz} ${packaging_dir}/copyright DESTINATION ${package_doc_dir})

# The installed programs bind every symbol at start-up, so that their relocations can be made
# read-only before any of their code runs.
foreach(program vertebra vertebra-grade)
    target_link_options(${program} PRIVATE LINKER:-z,relro LINKER:-z,now)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vertebra)
set(CPACK_PACKAGE_VENDOR "Vertebra")
set(CPACK_PACKAGE_CONTACT "Vertebra developers <vertebra@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sex assessment from the first lumbar vertebra for forensic experts")
# Lines of at most 80 columns, as the package's control file wants them.
set(CPACK_PACKAGE_DESCRIPTION [=[
Grades sixteen measurements of the first lumbar vertebra at every keystroke
against a fixed table of bounds and prints a one-page appendix to the forensic
expert's conclusion. The program draws no conclusion itself.

vertebra-grade grades a whole file of cases the same way, for research, and
counts how the table grades a collection of bones of known sex.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# Stripped, with no separate debug-symbol package: the package is handed out as one file and
# installed with apt-get, with no archive to serve a -dbgsym next to it. A crash is examined with
# the RelWithDebInfo build of the same commit, whose binaries keep their symbols.
set(CPACK_VERTEBRA_STRIP ${CMAKE_STRIP})
# Stripping changes the programs: the installation's file list is written anew afterwards.
set(CPACK_VERTEBRA_MANIFEST ${VERTEBRA_VALIDATION_FOLDER}/manifest.sha256)
set(CPACK_VERTEBRA_CHECKER ${CMAKE_INSTALL_BINDIR}/vertebra-grade)
set(CPACK_VERTEBRA_MODULE_DIR ${VERTEBRA_MODULE_DIR})
set(CPACK_VERTEBRA_MANIFEST_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallationManifest.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/StripPackage.cmake)
# The package's one time, its files' and its members', is the commit's.
set(CPACK_VERTEBRA_SOURCE ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake)
# Directories as the archive wants them whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The libraries come from the binaries (dpkg-shlibdeps); what follows is loaded or read at run
# time without being linked: CUPS's client library, loaded at the first print, under the name of
# the package that holds it on the building system (libcups2, or libcups2t64 where time_t grew);
# Qt's platform plugins; the fonts that stand in for the layouts' Windows fonts; and Qt's own
# Russian translations for its dialogs.
find_package(Cups REQUIRED)
file(REAL_PATH ${CUPS_LIBRARIES} cups_library)
execute_process(COMMAND dpkg-query --search ${cups_library}
    OUTPUT_VARIABLE cups_owner ERROR_QUIET)
string(REGEX MATCH "^[^:, ]+" cups_package "${cups_owner}")
if(NOT cups_package)
    set(cups_package libcups2)
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "${cups_package} (>= 1.7.0), qt6-qpa-plugins, fonts-liberation2, qt6-translations-l10n")
# Signing with and checking GOST R 34.10-2012 keys, as Russian qualified signatures are, goes
# through OpenSSL's GOST engine, loaded when it is there; RSA and ECDSA keys need nothing more.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libengine-gost-openssl")
include(CPack)
