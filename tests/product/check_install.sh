#!/usr/bin/env bash
# `cmake --install` of a build tree puts the shipped program, and nothing
# else, into <prefix>/sbin: the program as built, executable.
set -euo pipefail
cmake_command="$1"
build="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
"$cmake_command" --install "$build" --prefix "$prefix" >/dev/null
installed="$(cd "$prefix" && find . -mindepth 1 ! -type d | sort)"
if [ "$installed" != "./sbin/tessvarc" ]; then
  echo "installed, expected ./sbin/tessvarc alone:"
  echo "${installed:-(nothing)}"
  exit 1
fi
if [ ! -x "$prefix/sbin/tessvarc" ] || ! cmp -s "$prefix/sbin/tessvarc" "$build/tessvarc"; then
  echo "sbin/tessvarc is not the built program, or not executable"
  exit 1
fi
