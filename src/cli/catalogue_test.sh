#!/bin/sh
# Every message marked in quorvane-cli's sources has its translation in the
# catalogue.
#   catalogue_test.sh XGETTEXT MSGCMP PO POT_OUT SOURCE_DIR
set -eu
xgettext=$1 msgcmp=$2 po=$3 pot=$4 sources=$5
"$xgettext" -kTr -c++ --from-code=UTF-8 -o "$pot" "$sources"/*.cc
"$msgcmp" "$po" "$pot"
