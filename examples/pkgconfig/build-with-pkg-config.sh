#!/usr/bin/env bash
# build-with-pkg-config.sh <source> <program>: compiles and links <source>
# into <program> with the flags pkg-config gives for the thirteen libraries
# (PKG_CONFIG_LIBDIR: the installed lib/<triple>/pkgconfig), then runs it.
# The .pc files carry the include folder and the libraries, not the
# standard: the command gives -std=c++20 itself. The run finds the libraries
# through the program's run path (or LD_LIBRARY_PATH).
# CXX, CXXFLAGS: the compiler and its extra flags; EMULATOR: the command
# that runs a program of another target (empty natively).
set -euo pipefail
src=$1 program=$2
pkg_config=${PKG_CONFIG:-pkg-config}
modules=(orvane assayon galleyset brickle brickle-text flagwise colour prunable
         keyedwalk braidmap tallyline plexfile raiselower)
flags=$("$pkg_config" --cflags --libs "${modules[@]}")
libdir=$("$pkg_config" --variable=libdir orvane)
# Word splitting of the flags is wanted: each is an argument.
# shellcheck disable=SC2086
command=(${CXX:-g++} -std=c++20 -Wall -Wextra ${CXXFLAGS:-} "$src" -o "$program" $flags "-Wl,-rpath,$libdir")
echo "${command[*]}"
"${command[@]}"
# shellcheck disable=SC2086
${EMULATOR:-} "$program"
