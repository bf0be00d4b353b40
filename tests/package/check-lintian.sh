#!/bin/sh
# Checks the Debian package with lintian: no error and no warning. Informational tags are shown
# too, but pass. A tag that is wrong for this package is overridden in the package itself, with
# its reason, never suppressed here.
#   check-lintian.sh BUILD_DIR
set -eu
deb=$(ls "$1"/vertebra_*.deb | head -n 1)
lintian --info --display-info --fail-on error,warning "$deb"
echo "lintian passed: $deb"
