# The one time a build's packages carry (file times, time stamps, signing time): the time of the
# commit built, so that two builds of one commit give the same bytes wherever and whenever they
# run. Outside a git checkout, the date of the latest entry of packaging/changelog.
#   vertebra_source_date_epoch(<variable> <source folder>)

function(vertebra_source_date_epoch variable source)
    if(EXISTS "${source}/.git")
        # A checkout whose commit cannot be read would quietly give another time than the
        # same commit gives elsewhere: that stops the build instead.
        find_program(git_program git)
        if(NOT git_program)
            message(FATAL_ERROR "${source} is a git checkout, but git is not installed: the "
                "build's time is its commit's")
        endif()
        execute_process(COMMAND "${git_program}" -C "${source}" log -1 --format=%ct
            OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE why
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
            message(FATAL_ERROR "the time of the commit of ${source} cannot be read:\n${why}")
        endif()
    else()
        vertebra_changelog_epoch(epoch "${source}")
    endif()
    set(${variable} ${epoch} PARENT_SCOPE)
endfunction()

# The date of the latest entry of packaging/changelog: the version's own date, which documents
# of the version carry whatever commit they are built from.
#   vertebra_changelog_epoch(<variable> <source folder>)
function(vertebra_changelog_epoch variable source)
    file(STRINGS "${source}/packaging/changelog" trailer REGEX "^ -- .*  ")
    list(GET trailer 0 trailer)
    string(REGEX REPLACE "^ -- .*  " "" date "${trailer}")
    execute_process(COMMAND date -u -d "${date}" +%s OUTPUT_VARIABLE epoch
        OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "packaging/changelog gives no date for the build's time")
    endif()
    set(${variable} ${epoch} PARENT_SCOPE)
endfunction()
