# Run by CPack on the staged files, before it builds the package: strips the programs as Debian's
# policy asks, of every symbol and of the compiler's .comment and .note sections, then writes the
# installation's file list anew and seals it into the checking program.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
if(NOT programs)
    message(FATAL_ERROR "no programs to strip under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(program IN LISTS programs)
    execute_process(COMMAND "${CPACK_VERTEBRA_STRIP}" --remove-section=.comment --remove-section=.note
        "${program}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot strip ${program}")
    endif()
endforeach()
# The modules the programs load keep the symbols they are loaded by.
file(GLOB modules "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_VERTEBRA_MODULE_DIR}/*.so")
foreach(module IN LISTS modules)
    execute_process(COMMAND "${CPACK_VERTEBRA_STRIP}" --remove-section=.comment --remove-section=.note
        --strip-unneeded "${module}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot strip ${module}")
    endif()
endforeach()

include(${CPACK_VERTEBRA_MANIFEST_SCRIPT})
set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
vertebra_write_manifest("${root}" "${CPACK_VERTEBRA_MANIFEST}" "${CPACK_VERTEBRA_CHECKER}" "${staged}")
