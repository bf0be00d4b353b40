cmake_policy(VERSION 3.25)
# The Windows folder to deploy, its zip and its installer, the same bytes from every build of one
# commit (their one time is the commit's):
#   1. the folder filled, programs and libraries stripped (WindowsFolder.cmake);
#   2. with VERTEBRA_SIGN_PKCS12 and VERTEBRA_SIGN_PASSWORD_FILE in the environment, the
#      programs signed (osslsigncode, SHA-256, the signing time the commit's);
#   3. the installation's file list (InstallationManifest.cmake), of the files as signed, sealed
#      into the checking program (CHECKER, among PROGRAMS), which is signed only then;
#   4. every file and folder with the same permissions and times, whatever the builder's umask;
#   5. the zip: its entries in byte order, UTC times, no owners;
#   6. the installer (WindowsInstaller.cmake), signed like the programs.
#   -DFOLDER= -DFILES= -DPROGRAMS= -DCHECKER= -DSTRIP= -DZIP= -DZIP_TOOL= -DMANIFEST= -DOSSLSIGNCODE=
#   and the
#   installer's
#   -DMSI= -DVERSION= -DWXS= -DICON= -DWIXL= -DMSIBUILD= -DMSIINFO= -DFAKETIME= -DSOURCE= -DWORK=
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/InstallationManifest.cmake)
vertebra_source_date_epoch(epoch "${SOURCE}")

set(pkcs12 "$ENV{VERTEBRA_SIGN_PKCS12}")
set(password "$ENV{VERTEBRA_SIGN_PASSWORD_FILE}")
if(pkcs12 OR password)
    if(NOT pkcs12 OR NOT password)
        message(FATAL_ERROR "signing needs both the certificate (SIGN_PKCS12) and the file with "
            "its password (SIGN_PASSWORD_FILE)")
    endif()
    if(NOT OSSLSIGNCODE)
        message(FATAL_ERROR "signing needs osslsigncode, which is not installed")
    endif()
endif()

# Signs one file in place; a file half signed is never left.
function(sign file)
    if(NOT pkcs12)
        return()
    endif()
    file(REMOVE ${file}.signed)
    execute_process(COMMAND ${OSSLSIGNCODE} sign -pkcs12 ${pkcs12} -readpass ${password}
            -h sha256 -n Vertebra -time ${epoch} -in ${file} -out ${file}.signed
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        file(REMOVE ${file}.signed ${ZIP} ${MSI})
        message(FATAL_ERROR "${file} could not be signed with ${pkcs12} (is the password in "
            "${password} the certificate's?):\n${out}")
    endif()
    file(RENAME ${file}.signed ${file})
endfunction()

# A failed run leaves neither zip nor installer of an earlier one.
file(REMOVE ${ZIP} ${MSI})
get_filename_component(parent ${FOLDER} DIRECTORY)
get_filename_component(name ${FOLDER} NAME)

execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${FOLDER} -DFRESH=ON -DFILES=${FILES}
        -DPROGRAMS=${PROGRAMS} -DSTRIP=${STRIP} -DEPOCH=${epoch}
        -P ${CMAKE_CURRENT_LIST_DIR}/WindowsFolder.cmake
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the Windows folder ${FOLDER} could not be made")
endif()

string(REPLACE "," ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
    get_filename_component(program_name ${program} NAME)
    if(NOT program_name STREQUAL CHECKER)
        sign(${FOLDER}/${program_name})
    endif()
endforeach()

file(GLOB_RECURSE places LIST_DIRECTORIES false RELATIVE ${FOLDER} ${FOLDER}/*)
vertebra_write_manifest(${FOLDER} ${MANIFEST} ${CHECKER} "${places}")
sign(${FOLDER}/${CHECKER})

file(CHMOD_RECURSE ${FOLDER}
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
        WORLD_READ WORLD_EXECUTE)
file(GLOB_RECURSE everything LIST_DIRECTORIES true ${FOLDER}/*)
execute_process(COMMAND touch -h -d @${epoch} ${FOLDER} ${everything} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the times of ${FOLDER} could not be set")
endif()

file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${parent} ${FOLDER}/*)
list(SORT entries)
string(JOIN "\n" entry_list ${entries})
file(WRITE ${WORK}-zip-entries.txt "${entry_list}\n")
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_TOOL} -X -D -q -@ ${ZIP}
    INPUT_FILE ${WORK}-zip-entries.txt WORKING_DIRECTORY ${parent}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE ${WORK}-zip-entries.txt)
if(NOT status EQUAL 0)
    file(REMOVE ${ZIP})
    message(FATAL_ERROR "the zip ${ZIP} could not be made:\n${out}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DFOLDER=${FOLDER} -DMSI=${MSI} -DVERSION=${VERSION}
        -DWXS=${WXS} -DICON=${ICON} -DWIXL=${WIXL} -DMSIBUILD=${MSIBUILD} -DMSIINFO=${MSIINFO}
        -DFAKETIME=${FAKETIME} -DSOURCE=${SOURCE} -DWORK=${WORK}
        -P ${CMAKE_CURRENT_LIST_DIR}/WindowsInstaller.cmake
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installer ${MSI} could not be made")
endif()
sign(${MSI})
