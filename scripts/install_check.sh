#!/usr/bin/env bash
# Installs a finished build into a scratch prefix and checks what a user of the installation
# gets: every installed program and library finds its libraries in the prefix (no
# LD_LIBRARY_PATH) and each installed program starts; a C program built against the installed
# library (examples/vomtel_demo.c) and one against the installed runtime (examples/com_host.c),
# each with pkg-config and with a small CMake project through find_package; a version a package
# does not offer refused; the simulator installed as vomtel-ctisim with its flow files; and the
# control module's registration found by a user other than the one who registered it.
#
#   bash scripts/install_check.sh [BUILD_DIR]      (default build/default)
#
# BUILD_DIR must be a build without sanitizers. The control module registers into the scratch
# installation's machine-wide registry (PREFIX/etc/vomtel/registry.reg), never into the
# user's. Exits 0 and prints one closing line when every check passed; on a failure prints what
# failed and the log of that step.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(cd "${1:-build/default}" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
chmod 755 "$prefix"  # another user reads the installation below
log=$prefix/step.log
usr=$prefix/usr
system_registry=$usr/etc/vomtel/registry.reg
# What the installation finds, it finds by itself.
unset LD_LIBRARY_PATH VOMTEL_REGISTRY VOMTEL_SYSTEM_REGISTRY XDG_CONFIG_HOME

fail() {
  echo "install check failed: $1"
  [ -s "$log" ] && cat "$log"
  exit 1
}

# A program run without arguments prints its usage and exits 2: it was linked and its library
# was found at run time.
expect_usage() {
  local rc=0
  "$1" >"$log" 2>&1 || rc=$?
  [ "$rc" -eq 2 ] || fail "$2 exited $rc instead of 2 (usage)"
}

# The dynamic loader's refusal: a library the program needs was not found.
loader_failed() { [ "$1" -eq 127 ] || grep -q "error while loading shared libraries" "$log"; }

# Root registers for every user: with no registry named, into the installation's machine-wide
# one. Anyone else names that registry. HOME is a scratch folder: nothing lands in the caller's.
mkdir -p "$prefix/installer-home"
if [ "$(id -u)" -eq 0 ]; then
  HOME=$prefix/installer-home cmake --install "$build" --prefix "$usr" >"$log" 2>&1 ||
    fail "cmake --install"
else
  HOME=$prefix/installer-home VOMTEL_REGISTRY=$system_registry \
    cmake --install "$build" --prefix "$usr" >"$log" 2>&1 || fail "cmake --install"
fi
[ -s "$system_registry" ] || fail "the control module was not registered into $system_registry"
grep -qF "$system_registry" "$log" || fail "the installation's log does not name the registry written"

# Every installed program and library resolves its libraries without help.
while IFS= read -r -d '' file; do
  head -c 4 "$file" | grep -q "ELF" || continue
  if ldd "$file" >"$log" 2>&1 && grep -q "not found" "$log"; then
    fail "$file does not find its libraries"
  fi
done < <(find "$usr/bin" "$usr/lib" -type f -print0)

# The agent program starts (offscreen) and answers --help.
mkdir -p "$prefix/agent-home"
rc=0
HOME=$prefix/agent-home AGENTPHONE_HOME=$prefix/agent-home/desk QT_QPA_PLATFORM=offscreen \
  "$usr/bin/agentphone" --help >"$log" 2>&1 || rc=$?
loader_failed "$rc" && fail "agentphone did not start (exit $rc)"
[ "$rc" -eq 0 ] || fail "agentphone --help exited $rc"
grep -q -- "--server-port" "$log" || fail "agentphone --help does not list its options"

# The register tool starts and reads the module's type library through the registration.
rc=0
HOME=$prefix/installer-home "$usr/bin/vomcom-register" --typelib "$usr/lib/vomtelx.so" \
  >"$log" 2>&1 || rc=$?
loader_failed "$rc" && fail "vomcom-register did not start (exit $rc)"
if [ "$rc" -ne 0 ] || ! grep -q "^library vomtel_ocxLib" "$log"; then
  fail "vomcom-register --typelib exited $rc"
fi

# C programs against an installed package: with pkg-config (the run-time path is the user's to
# choose) and through find_package with its imported target.
export PKG_CONFIG_PATH=$usr/lib/pkgconfig
mkdir -p "$prefix/consumer"
cat >"$prefix/consumer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(consumer LANGUAGES C)
set(wanted 1.0 CACHE STRING "version asked of find_package")
find_package(${PACKAGE} ${wanted} REQUIRED CONFIG)
add_executable(program ${PROGRAM_SOURCE})
set_target_properties(program PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_compile_options(program PRIVATE -Wall -Wextra -Werror -pedantic)
target_link_libraries(program PRIVATE ${PACKAGE}::${PACKAGE})
CMAKE
# build_both PACKAGE SOURCE: $prefix/PACKAGE_pkgconfig and $prefix/PACKAGE_cmake/program.
build_both() {
  local package=$1 source=$2 pc libdir
  pc=$(find "$usr" -name "$package.pc" -print -quit)
  [ -n "$pc" ] || { : >"$log"; fail "no $package.pc installed"; }
  [ "$(dirname "$pc")" = "$PKG_CONFIG_PATH" ] || fail "$pc is not in $PKG_CONFIG_PATH"
  libdir=$(pkg-config --variable=libdir "$package")
  [ -e "$libdir/lib$package.so" ] || fail "$package.pc's libdir $libdir holds no lib$package.so"
  # shellcheck disable=SC2046  # the flags are meant to be split
  cc -std=c11 -Wall -Wextra -Werror -pedantic $(pkg-config --cflags "$package") "$source" \
     $(pkg-config --libs "$package") -Wl,-rpath,"$libdir" -o "$prefix/${package}_pkgconfig" \
     >"$log" 2>&1 || fail "building $(basename "$source") with pkg-config $package"
  cmake -S "$prefix/consumer" -B "$prefix/${package}_cmake" -DCMAKE_PREFIX_PATH="$usr" \
    -DPACKAGE="$package" -DPROGRAM_SOURCE="$source" >"$log" 2>&1 ||
    fail "find_package($package 1.0)"
  cmake --build "$prefix/${package}_cmake" >"$log" 2>&1 ||
    fail "building $(basename "$source") with find_package($package)"
  if cmake -S "$prefix/consumer" -B "$prefix/${package}_cmake2" -DCMAKE_PREFIX_PATH="$usr" \
       -DPACKAGE="$package" -DPROGRAM_SOURCE="$source" -Dwanted=2.0 >"$log" 2>&1; then
    : >"$log"
    fail "find_package($package 2.0) accepted a 1.x package"
  fi
}

build_both vomtel "$root/examples/vomtel_demo.c"
expect_usage "$prefix/vomtel_pkgconfig" "the library's example built with pkg-config"
expect_usage "$prefix/vomtel_cmake/program" "the library's example built with CMake"

# The runtime's example host creates the three controls through the registration, as a user
# whose own registry is empty: the machine-wide registration is found after it.
build_both vomcom "$root/examples/com_host.c"
mkdir -p "$prefix/other-home"
host_as_other_user() {
  local rc=0
  env HOME="$prefix/other-home" VOMTEL_DRIVE_ROOT="$prefix/other-home/drives" "$@" \
    >"$log" 2>&1 || rc=$?
  loader_failed "$rc" && fail "$* did not start (exit $rc)"
  [ "$rc" -eq 0 ] || fail "$* did not find the controls registered for every user (exit $rc)"
  for progid in vomtel_ocx.vomtel_ocxCtrl.1 vomtel_ocx.vomtel_ocxEvtCtrl.1 \
                vomtel_ocx.vomtel_ocxOBCtrl.1; do
    grep -q "^$progid {" "$log" || fail "$* did not describe $progid"
  done
}
host_as_other_user "$prefix/vomcom_pkgconfig"
host_as_other_user "$prefix/vomcom_cmake/program"
second_user=""
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  # A user who is not root at all: nobody, with a home of its own.
  chown 65534:65534 "$prefix/other-home"
  host_as_other_user setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$prefix/vomcom_pkgconfig"
  second_user=", also as uid 65534"
fi

# The simulator, when the build has it, is installed under its own name with its flow files.
if [ -x "$build/tools/ctisim/ctisim" ]; then
  sim=$usr/bin/vomtel-ctisim
  [ -x "$sim" ] || { : >"$log"; fail "the simulator is not installed as bin/vomtel-ctisim"; }
  "$sim" --help >"$log" 2>&1 || fail "vomtel-ctisim --help"
  flow=$usr/share/vomtel-ctisim/flows/demo.flow
  [ -f "$flow" ] || { : >"$log"; fail "the simulator's flow files are not installed beside it"; }
  "$sim" --address 127.0.0.1 --port 0 --flow "$flow" --exit-after 1 >"$log" 2>&1 ||
    fail "vomtel-ctisim with the installed demo flow"
fi

echo "install check: every installed program starts from the prefix; pkg-config and" \
  "find_package builds of the library's and the runtime's examples link and run; the" \
  "registration made at install is found from another home$second_user"
