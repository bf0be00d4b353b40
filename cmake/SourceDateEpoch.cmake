# The one time a build's packages carry (file times, time stamps, signing time): the time of the
# commit built, so that two builds of one commit give the same bytes wherever and whenever they
# run. Outside a git checkout, the date of the latest entry of packaging/changelog.
#   vertebra_source_date_epoch(<variable> <source folder>)

function(vertebra_source_date_epoch variable source)
    find_program(git_program git)
    if(git_program AND EXISTS "${source}/.git")
        execute_process(COMMAND "${git_program}" -C "${source}" log -1 --format=%ct
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
            RESULT_VARIABLE status)
    endif()
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
        file(STRINGS "${source}/packaging/changelog" trailer REGEX "^ -- .*  ")
        list(GET trailer 0 trailer)
        string(REGEX REPLACE "^ -- .*  " "" date "${trailer}")
        execute_process(COMMAND date -u -d "${date}" +%s OUTPUT_VARIABLE epoch
            OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
        if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
            message(FATAL_ERROR "neither the commit nor packaging/changelog gives the build's time")
        endif()
    endif()
    set(${variable} ${epoch} PARENT_SCOPE)
endfunction()
