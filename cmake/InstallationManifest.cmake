# The installation's file list, checked by `vertebra-grade --validate`: the SHA-256 of each file
# of an installation, as sha256sum writes it ("<digest>  <path>", paths relative to the
# installation's folder with "/", in byte order), so that the system's own sha256sum -c can read
# it too. Neither the list nor the checking program is in it: the program holds the list's
# SHA-256, sealed into it once the list is written (SealChecker.cmake).
#
# As a script, of every file under ROOT:
#   cmake -DROOT=<folder> -DMANIFEST=<the list's path under ROOT> -DCHECKER=<its path under ROOT>
#         -P InstallationManifest.cmake
# Included, vertebra_write_manifest(<folder> <the list's path under it> <the checker's path
# under it> <files>) lists the files given by their paths under the folder.
include(${CMAKE_CURRENT_LIST_DIR}/SealChecker.cmake)

function(vertebra_write_manifest root manifest checker files)
    if(NOT EXISTS "${root}/${checker}")
        message(FATAL_ERROR "the checking program ${root}/${checker} is not there to seal")
    endif()
    set(lines "")
    set(places "")
    foreach(place IN LISTS files)
        if(NOT place STREQUAL manifest AND NOT place STREQUAL checker
           AND NOT IS_DIRECTORY "${root}/${place}")
            list(APPEND places "${place}")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES places)
    list(SORT places)
    if(NOT places)
        message(FATAL_ERROR "no files to list in ${root}/${manifest}")
    endif()
    foreach(place IN LISTS places)
        file(SHA256 "${root}/${place}" digest)
        string(APPEND lines "${digest}  ${place}\n")
    endforeach()
    get_filename_component(folder "${root}/${manifest}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(WRITE "${root}/${manifest}" "${lines}")
    file(CHMOD "${root}/${manifest}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(SHA256 "${root}/${manifest}" list_digest)
    vertebra_seal_checker("${root}/${checker}" ${list_digest})
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_policy(VERSION 3.25)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${ROOT}" "${ROOT}/*")
    vertebra_write_manifest("${ROOT}" "${MANIFEST}" "${CHECKER}" "${files}")
endif()
