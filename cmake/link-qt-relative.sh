#!/bin/sh
# Runs a link with the Qt kit's libraries named relative to the folder it runs in, each name
# beginning with "." (cmake's linker launcher for the Windows build). The linker orders the
# programs' import tables by the names of the libraries it is given: by absolute names the
# kit's libraries would come before or after the system's depending on where the kit lies,
# and two builds of one source with kits in different folders would differ.
#   link-qt-relative.sh KIT LINK-COMMAND...
kit=$1
shift
count=$#
for argument do
    case $argument in
        "$kit"/*)
            argument=$(realpath -s --relative-to=. -- "$argument") || exit 1
            case $argument in .*) ;; *) argument=./$argument ;; esac ;;
    esac
    set -- "$@" "$argument"
done
shift "$count"
exec "$@"
