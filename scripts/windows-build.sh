#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows on Debian 12 and packages it for users:
#   build/windows/release/package/bankqueue-VERSION-win64.zip        the exe with the DLLs and plugins
#                                                                    it loads
#   build/windows/release/package/bankqueue-VERSION-win64-setup.exe  an installer with a Start-menu entry
#                                                                    and an uninstaller, for one user
#                                                                    or for all
# and the program's tests for Windows in build/windows/release (run them with scripts/windows-test.sh).
#   scripts/windows-build.sh        everything above
#   scripts/windows-build.sh qt     only Qt for Windows, into the cache
#   JOBS=8                          parallel jobs (default: every core)
#
# Debian has no Qt for Windows, so Qt is built once from Debian's own qt6-base source, with the host tools
# (moc, rcc, uic) of the installed qt6-base-dev-tools, which must be the same version. The build is kept
# in the user's cache folder, named by the qt6-base version and a hash of its configure options, and
# reused while both match. Qt is built shared: one build serves the program and every test executable,
# and users keep the LGPL's right to replace Qt's DLLs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc)}
toolchain=$root/packaging/windows/mingw-w64-x86_64.cmake

# The deb-src entry needs root: through sudo when not root, as scripts/install-deps.sh does.
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -qq -o Dpkg::Progress-Fancy=0 -o Dpkg::Use-Pty=0)

# A deb-src entry for bookworm main with this machine's own Debian mirror, so that apt-get source finds
# qt6-base; added once, beside the machine's own sources.
src_list=/etc/apt/sources.list.d/bankqueue-deb-src.sources
add_deb_src() {
  [ -f "$src_list" ] && return
  local mirror file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    mirror=$(awk -v RS= '/(^|\n)Suites:[^\n]*bookworm/ && /(^|\n)Components:[^\n]*main/' "$file" |
      awk '/^URIs:/ && $2 !~ /security/ { print $2; exit }')
    [ -n "$mirror" ] && break
  done
  if [ -z "$mirror" ]; then
    mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" && / bookworm / && / main/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }')
  fi
  [ -n "$mirror" ] || {
    echo "windows-build.sh: no Debian bookworm main source in /etc/apt to take qt6-base's source from" >&2
    exit 1
  }
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' "$mirror" \
    /usr/share/keyrings/debian-archive-keyring.gpg | "${sudo[@]}" tee "$src_list" >/dev/null
  "${apt[@]}" update
}

# Only what the program and its tests use; the bundled third-party libraries instead of the system's
# (there are none for Windows here). Debian's source leaves out src/3rdparty/wintab, so no tablet events.
# OpenGL stays on: without it the Windows platform plugin of Qt 6.4 does not compile; it is loaded only
# when a window asks for it, which none of the program's does.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON
  -DFEATURE_vulkan=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_pkg_config=OFF
  -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
)

cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/bankqueue
qt_version=""
qt_prefix=""

# Sets qt_version and qt_prefix: the cache folder for this qt6-base version and these options.
qt_cache_name() {
  qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools)
  local hash
  hash=$({ printf '%s\n' "${qt_options[@]}"; cat "$toolchain"; x86_64-w64-mingw32-g++-posix -dumpfullversion; } |
    sha256sum | cut -c1-12)
  qt_prefix=$cache_root/qt6-win64-${qt_version//[:~]/_}-$hash
}

# Builds Qt in a work folder beside the cache and moves the installed tree into place only when the
# whole build and install succeeded, so a stopped build leaves no folder that looks like a good cache.
# The work folder (sources and build tree) stays after a failure, and a new run goes on from it.
build_qt() {
  qt_cache_name
  if [ -f "$qt_prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    echo "Qt $qt_version for Windows: reusing $qt_prefix"
    return
  fi
  local work=$cache_root/.work-${qt_prefix##*/} start=$SECONDS
  mkdir -p "$work"
  echo "Qt $qt_version for Windows: building into $qt_prefix (with $jobs jobs)"
  if [ ! -f "$work/src/CMakeLists.txt" ]; then
    add_deb_src
    rm -rf "$work/download" "$work/src"
    mkdir -p "$work/download"
    (cd "$work/download" && apt-get source -qq --download-only "qt6-base=$qt_version" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
    dpkg-source -x --no-check "$work"/download/*.dsc "$work/src.partial" >/dev/null 2>&1
    mv "$work/src.partial" "$work/src"
    rm -rf "$work/download"
  fi
  cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$qt_prefix" "${qt_options[@]}" >"$work/configure.log" 2>&1 || {
    tail -n 60 "$work/configure.log" >&2
    exit 1
  }
  cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || {
    grep -E -m 30 'error|FAILED:' "$work/build.log" >&2
    echo "windows-build.sh: Qt's build failed; its log is $work/build.log" >&2
    exit 1
  }
  rm -rf "$work/stage"
  DESTDIR=$work/stage cmake --install "$work/build" >/dev/null
  rm -rf "$qt_prefix"
  mv "$work/stage$qt_prefix" "$qt_prefix"
  rm -rf "$work"
  echo "Qt $qt_version for Windows: built in $((SECONDS - start)) s, $(du -sh "$qt_prefix" | cut -f1)"
}

scripts/install-deps.sh windows
build_qt
[ "${1:-}" = qt ] && exit 0

# GoogleTest for Windows from Debian's own source (/usr/src/googletest), into the cache beside Qt and
# keyed the same way; it takes seconds.
gtest_prefix=""
build_gtest() {
  local version hash work
  version=$(dpkg-query -W -f='${Version}' googletest)
  hash=$({ cat "$toolchain"; x86_64-w64-mingw32-g++-posix -dumpfullversion; } | sha256sum | cut -c1-12)
  gtest_prefix=$cache_root/googletest-win64-${version//[:~]/_}-$hash
  [ -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ] && return
  work=$cache_root/.work-${gtest_prefix##*/}
  rm -rf "$work"
  cmake -S /usr/src/googletest -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest_prefix" -Dgtest_disable_pthreads=OFF >"$work.log" 2>&1 &&
    cmake --build "$work/build" -j "$jobs" >>"$work.log" 2>&1 &&
    DESTDIR=$work/stage cmake --install "$work/build" >>"$work.log" 2>&1 || {
    tail -n 40 "$work.log" >&2
    exit 1
  }
  mv "$work/stage$gtest_prefix" "$gtest_prefix"
  rm -rf "$work" "$work.log"
}

# The program and its tests, cross-built with warnings as errors; ctest runs the tests under Wine
# (tests/windows/wine-run.sh), and lists GoogleTest's cases then too, so that the build needs no Wine.
# Debian's host rcc compresses with zstd, which this Qt for Windows cannot read.
build_dir=$root/build/windows/release
build_program() {
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$qt_prefix;$gtest_prefix" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DCMAKE_BUILD_TYPE=Release -DBANKQUEUE_WERROR=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/tests/windows/wine-run.sh" -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
    -DCMAKE_AUTORCC_OPTIONS=--no-zstd
  cmake --build "$build_dir" -j "$jobs"
}

build_gtest
build_program

# The DLLs a Windows binary imports, by name, as its import table lists them.
imported_dlls() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'
}

# Where a DLL of Qt's or of the compiler's runtime lies; nothing for the system's own DLLs.
mingw_runtime=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
dll_path() {
  local folder
  for folder in "$qt_prefix/bin" "${mingw_runtime[@]}"; do
    if [ -f "$folder/$1" ]; then
      echo "$folder/$1"
      return
    fi
  done
}

# Copies into FOLDER every DLL that the binaries named after it import and that is not Windows's own,
# found by walking the import tables, the DLLs' own imports too.
copy_imported_dlls() {
  local folder=$1 file dll found
  shift
  local queue=("$@")
  while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    for dll in $(imported_dlls "$file"); do
      [ -f "$folder/$dll" ] && continue
      found=$(dll_path "$dll")
      [ -n "$found" ] || continue
      cp "$found" "$folder/"
      queue+=("$folder/$dll")
    done
  done
}

# The plugins beside the executables: Windows's platform plugin, which opens the windows, the style
# plugin, which draws them as Windows does, and for the tests the offscreen platform.
copy_plugins() {
  local folder=$1
  shift
  mkdir -p "$folder/platforms" "$folder/styles"
  cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"
  for plugin in "$@"; do
    cp "$qt_prefix/plugins/platforms/$plugin.dll" "$folder/platforms/"
  done
}

# The tests run from the build folder, where Qt's setup puts every executable: they find their DLLs and
# plugins there.
stage_test_runtime() {
  copy_plugins "$build_dir" qwindows qoffscreen
  copy_imported_dlls "$build_dir" "$build_dir"/*.exe "$build_dir"/platforms/*.dll "$build_dir"/styles/*.dll
}

# The zip and the installer: the exe, its plugins, and the DLLs they import, each stripped.
package_dir=$build_dir/package
package() {
  local version stage name
  version=$(sed -n 's/^project(BankQueue VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
  name=bankqueue-$version-win64
  stage=$package_dir/$name
  rm -rf "$package_dir"
  mkdir -p "$stage"
  cp "$build_dir/bankqueue.exe" "$stage/"
  copy_plugins "$stage" qwindows
  copy_imported_dlls "$stage" "$stage/bankqueue.exe" "$stage"/platforms/*.dll "$stage"/styles/*.dll
  find "$stage" -name '*.exe' -o -name '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded

  (cd "$package_dir" && rm -f "$name.zip" && zip -qr9 "$name.zip" "$name")

  cp "$build_dir/ui/MAINICON.ico" "$package_dir/"
  (cd "$stage" && find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|') \
    >"$package_dir/uninstall-files.nsh"
  makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DEXTRAS="$package_dir" -DOUTFILE="$package_dir/$name-setup.exe" \
    "$root/packaging/windows/installer.nsi"
  echo "Windows zip:       ${package_dir#"$root"/}/$name.zip ($(du -k "$package_dir/$name.zip" | cut -f1) KiB)"
  echo "Windows installer: ${package_dir#"$root"/}/$name-setup.exe ($(du -k "$package_dir/$name-setup.exe" | cut -f1) KiB)"
}

stage_test_runtime
package
