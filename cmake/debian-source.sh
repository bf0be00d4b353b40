# Fetching Debian source packages for the Windows kits (sourced by cmake/windows-*-kit.sh).
#
#   debian_source WORK DEST PACKAGE=VERSION...
#
# Downloads each package's .dsc and tarballs into DEST through apt, with Debian's own source
# lists (the system's entries taken as source entries) kept under WORK/apt for this download
# alone: the system's lists are not changed. apt refuses files whose hashes differ from the
# archive's signed index. Says what failed on standard error and returns non-zero.

debian_source() {
    _work=$1 _dest=$2
    shift 2
    mkdir -p "$_work/apt/lists/partial" "$_work/apt/cache" "$_work/apt/parts" "$_dest"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" && echo
    done >"$_work/apt/parts/debian.sources"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f"
    done >"$_work/apt/parts/debian.list"
    _apt="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$_work/apt/parts
          -o Dir::State::Lists=$_work/apt/lists -o Dir::Cache=$_work/apt/cache
          -o APT::Sandbox::User=$(id -un)"
    # shellcheck disable=SC2086
    apt-get $_apt -q update >"$_work/apt.log" 2>&1 ||
        { cat "$_work/apt.log" >&2; echo "the source lists could not be read" >&2; return 1; }
    # shellcheck disable=SC2086
    (cd "$_dest" && apt-get $_apt -q source --download-only "$@") >>"$_work/apt.log" 2>&1 ||
        { cat "$_work/apt.log" >&2; echo "the source of $* could not be downloaded" >&2; return 1; }
}
