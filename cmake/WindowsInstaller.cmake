cmake_policy(VERSION 3.25)
# Builds the Windows installer from the deployed folder: every file of FOLDER in a component of
# its own (its identity derived from its place, so that upgrades match them), the template WXS
# with files.wxi and file-refs.wxi, then what the builder (wixl) cannot say, set in the built tables (msibuild):
# each setting is written only when its property is given and stays when the program is removed,
# and the setting properties pass to the elevated installation.
#   -DFOLDER= -DMSI= -DVERSION= -DWXS= -DICON= -DWIXL= -DMSIBUILD= -DMSIINFO= -DFAKETIME= -DSOURCE=
#   -DWORK=
#
# The same folder gives the same installer, byte for byte: the builder's and the database's
# clock stand still at the commit's time (in UTC), the cabinet's file times are that time, the
# product code follows from the version and the package code from the contents.
include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
vertebra_source_date_epoch(epoch "${SOURCE}")
set(ENV{SOURCE_DATE_EPOCH} ${epoch})
string(TIMESTAMP frozen_time "%Y-%m-%d %H:%M:%S" UTC)
set(frozen ${CMAKE_COMMAND} -E env TZ=UTC ${FAKETIME} -f "${frozen_time}")

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB_RECURSE files RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT files)

set(components "")
set(references "")
set(folders "")
foreach(place ${files})
    string(MAKE_C_IDENTIFIER "${place}" id)
    string(UUID guid NAMESPACE 3917fe6d-cb7f-4cc1-82b8-bf85b2627893 NAME "${place}" TYPE SHA1)
    get_filename_component(folder "${place}" DIRECTORY)
    set(component "<Component Id=\"c_${id}\" Guid=\"${guid}\" Win64=\"yes\"><File Id=\"f_${id}\" Source=\"${place}\" KeyPath=\"yes\"/></Component>")
    if(folder)
        string(MAKE_C_IDENTIFIER "${folder}" folder_id)
        list(APPEND folders ${folder})
        string(APPEND in_${folder_id} "      ${component}\n")
    else()
        string(APPEND components "    ${component}\n")
    endif()
    string(APPEND references "    <ComponentRef Id=\"c_${id}\"/>\n")
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(folder ${folders})
    string(MAKE_C_IDENTIFIER "${folder}" folder_id)
    string(APPEND components "    <Directory Id=\"d_${folder_id}\" Name=\"${folder}\">\n${in_${folder_id}}    </Directory>\n")
endforeach()
file(WRITE ${WORK}/files.wxi "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<Include>
  <DirectoryRef Id=\"INSTALLFOLDER\">
${components}  </DirectoryRef>
</Include>
")
file(WRITE ${WORK}/file-refs.wxi "<?xml version=\"1.0\" encoding=\"utf-8\"?>
<Include>
${references}</Include>
")

file(GLOB_RECURSE placed LIST_DIRECTORIES false ${FOLDER}/*)
execute_process(COMMAND touch -h -d @${epoch} ${placed} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the times of the files in ${FOLDER} could not be set")
endif()
# A product code of each version's own, so that a newer version replaces an older one.
string(UUID product_code NAMESPACE 3917fe6d-cb7f-4cc1-82b8-bf85b2627893 NAME "product ${VERSION}"
    TYPE SHA1 UPPER)

# wixl takes the files' sources relative to where it runs: the folder.
file(RELATIVE_PATH icon ${FOLDER} ${ICON})
execute_process(COMMAND ${frozen} ${WIXL} -a x64 -D Version=${VERSION} -D Icon=${icon}
        -D ProductCode=${product_code} -I ${WORK} -o ${WORK}/unfinished.msi ${WXS}
    WORKING_DIRECTORY ${FOLDER}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "wixl could not build the installer:\n${out}")
endif()

# Runs msibuild on the installer being built; `what` says what for, should it fail.
function(msibuild what)
    execute_process(COMMAND ${frozen} ${MSIBUILD} ${WORK}/unfinished.msi ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "msibuild could not ${what}:\n${out}")
    endif()
endfunction()

# The Russian texts, in the database's code page, Windows-1251.
file(WRITE ${WORK}/_ForceCodepage.idt "\r\n\r\n1251\t_ForceCodepage\r\n")
msibuild("set the code page" -i ${WORK}/_ForceCodepage.idt)
msibuild("name the shortcut" -q "UPDATE `Shortcut` SET `Name` = 'Установление пола по I поясничному позвонку' WHERE `Shortcut` = 'ProgramShortcut'")
msibuild("name the guide's shortcut" -q "UPDATE `Shortcut` SET `Name` = 'Руководство пользователя' WHERE `Shortcut` = 'GuideShortcut'")
msibuild("word the downgrade message" -q "UPDATE `LaunchCondition` SET `Description` = 'Установлена более новая версия Vertebra.' WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED'")

# A registry value as key path (4), permanent (16), in the 32-bit view: written only when its
# property is given, so that an installation without it keeps what the machine has.
foreach(pair Name1:NAME1 Name2:NAME2 Name3:NAME3 Name4:NAME4 Title:TITLE)
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 value)
    list(GET pair 1 property)
    msibuild("make the setting ${value} conditional" -q "UPDATE `Component` SET `Condition` = '${property}', `Attributes` = 20 WHERE `Component` = 'Setting${value}'")
endforeach()

# The settings given on the command line reach the installation that runs elevated: they join
# the properties the upgrade already passes there.
execute_process(COMMAND ${MSIINFO} export ${WORK}/unfinished.msi Property
    OUTPUT_VARIABLE table RESULT_VARIABLE status)
string(REGEX REPLACE "(\nSecureCustomProperties\t[^\r\n]*)" "\\1;NAME1;NAME2;NAME3;NAME4;TITLE"
    table "${table}")
if(NOT status EQUAL 0 OR NOT table MATCHES "SecureCustomProperties\t[^\r\n]*TITLE")
    message(FATAL_ERROR "the installer's properties could not be read or changed")
endif()
file(WRITE ${WORK}/Property.idt "${table}")
msibuild("set the installer's properties" -i ${WORK}/Property.idt)

# The package code: different packages must have different codes, so it is drawn from the
# database itself, after wixl's random one is replaced by a fixed one.
execute_process(COMMAND ${MSIINFO} suminfo ${WORK}/unfinished.msi
    OUTPUT_VARIABLE summary RESULT_VARIABLE status)
foreach(field Subject Author Template)
    string(REGEX MATCH "\n${field}: ([^\n]*)" line "\n${summary}")
    set(${field} "${CMAKE_MATCH_1}")
endforeach()
if(NOT status EQUAL 0 OR NOT Template)
    message(FATAL_ERROR "the installer's summary could not be read:\n${summary}")
endif()
# The template ("x64;1033") is no list: the summary is written with each field whole.
function(set_package_code code)
    execute_process(COMMAND ${frozen} ${MSIBUILD} ${WORK}/unfinished.msi
            -s "${Subject}" "${Author}" "${Template}" "{${code}}"
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "msibuild could not set the package code:\n${out}")
    endif()
endfunction()
set_package_code(00000000-0000-0000-0000-000000000000)
file(SHA256 ${WORK}/unfinished.msi contents)
string(UUID package_code NAMESPACE 3917fe6d-cb7f-4cc1-82b8-bf85b2627893 NAME "package ${contents}"
    TYPE SHA1 UPPER)
set_package_code(${package_code})
file(RENAME ${WORK}/unfinished.msi ${MSI})
