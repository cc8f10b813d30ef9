#!/bin/sh
# Installed under a prefix, quorvane-cli finds its Japanese catalogue there.
#   installed_messages_test.sh CMAKE STAGING_DIR BUILD_DIR
set -eu
cmake=$1 staging=$2 build=$3
rm -rf "$staging"
DESTDIR="$staging" "$cmake" --install "$build" --prefix /usr >/dev/null
LC_ALL=ja_JP.UTF-8 "$staging"/usr/bin/quorvane-cli --help | grep -q '^使い方: quorvane-cli'
rm -rf "$staging"
