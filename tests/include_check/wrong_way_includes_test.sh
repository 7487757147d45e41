#!/usr/bin/env bash
# scripts/check_includes against a small copy of the source tree with the
# project's own table: the tree passes as it is, and fails with each of five
# wrong-way includes added, every one named and nothing else.
#   wrong_way_includes_test.sh <source root>
set -euo pipefail
root="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir -p "$tree/docs" "$tree/src"/{core,dealing,link,maintenance,maintenance_common,service,simulator}
cp "$root/docs/DESIGN.md" "$tree/docs/"

cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(IncludeCheckTree CXX)
set(CMAKE_AUTOUIC ON)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.ui)
add_library(tree STATIC ${sources})
target_include_directories(tree PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(tree PROPERTIES AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/src/service)
target_link_libraries(tree PRIVATE Qt6::Widgets)
CMAKE

# Includes the table allows.
echo 'inline int Board() { return 1; }' >"$tree/src/core/board.h"
echo 'inline int Pockets() { return 4; }' >"$tree/src/simulator/machine.h"
echo 'inline int Shared() { return 2; }' >"$tree/src/maintenance_common/shared.h"
echo 'inline int Tool() { return 3; }' >"$tree/src/service/tool_window.h"
echo 'inline int Wire() { return 5; }' >"$tree/src/link/wire.h"
cat >"$tree/src/service/tool.ui" <<'UI'
<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Tool</class>
 <widget class="QDialog" name="Tool"/>
 <resources/>
 <connections/>
</ui>
UI
printf '#include "core/board.h"\nint Deal() { return Board(); }\n' >"$tree/src/dealing/deal.cpp"
printf '#include "ui_tool.h"\n#include "service/tool_window.h"\n#include "maintenance_common/shared.h"\nint Open() { return Tool() + Shared(); }\n' \
  >"$tree/src/service/tool_window.cpp"
printf '#include "core/board.h"\n#include "maintenance_common/shared.h"\nint Screen() { return Board() + Shared(); }\n' \
  >"$tree/src/maintenance/screen.cpp"

build() {
  cmake -S "$tree" -B "$tree/build" -G Ninja >"$work/cmake.log" 2>&1 && cmake --build "$tree/build" >>"$work/cmake.log" 2>&1 \
    || { cat "$work/cmake.log"; echo "FAIL: the tree does not build"; exit 1; }
}

build
if ! "$root/scripts/check_includes" "$tree/build" "$tree" 2>"$work/clean.txt"; then
  cat "$work/clean.txt"; echo "FAIL: the tree with only allowed includes does not pass"; exit 1
fi

# The five wrong ways: an angle-bracket simulator include in a screen, a
# simulator include spelt with blanks in core, another folder's generated form
# header (which carries no folder in its name), service from the shared folder,
# and a core header that includes the link, used only by dealing (which may
# include both, so only the header's own include line shows it).
printf '#include <simulator/machine.h>\nint Count() { return Pockets(); }\n' >"$tree/src/dealing/angle.cpp"
printf '#  include "simulator/machine.h"\nint Spaced() { return Pockets(); }\n' >"$tree/src/core/spaced.cpp"
printf '#include "ui_tool.h"\nint Borrow() { return 0; }\n' >"$tree/src/maintenance/borrowed_form.cpp"
printf '#include "service/tool_window.h"\nint Reach() { return Tool(); }\n' >"$tree/src/maintenance_common/reach.cpp"
printf '#pragma once\n#include "link/wire.h"\ninline int Relay() { return Wire(); }\n' >"$tree/src/core/relay.h"
printf '#include "core/relay.h"\nint Send() { return Relay(); }\n' >"$tree/src/dealing/send.cpp"
build
status=0
"$root/scripts/check_includes" "$tree/build" "$tree" 2>"$work/wrong.txt" || status=$?
# Each is named by the compiler's lists and by its own line, but the header's,
# whose include the lists charge to dealing, which may include the link.
expected=(
  "src/dealing/angle.cpp: dealing -> simulator (src/simulator/machine.h)"
  "src/dealing/angle.cpp:1: dealing -> simulator (src/simulator/machine.h)"
  "src/core/spaced.cpp: core -> simulator (src/simulator/machine.h)"
  "src/core/spaced.cpp:1: core -> simulator (src/simulator/machine.h)"
  "src/maintenance/borrowed_form.cpp: maintenance -> service ("
  "src/maintenance/borrowed_form.cpp:1: maintenance -> service (ui_tool.h)"
  "src/maintenance_common/reach.cpp: maintenance_common -> service (src/service/tool_window.h)"
  "src/maintenance_common/reach.cpp:1: maintenance_common -> service (src/service/tool_window.h)"
  "src/core/relay.h:2: core -> link (src/link/wire.h)"
)
failed=0
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, expected 1"; failed=1; }
for line in "${expected[@]}"; do
  grep -qF -- "$line" "$work/wrong.txt" || { echo "FAIL: not reported: $line"; failed=1; }
done
reported=$(grep -c ' -> .*(' "$work/wrong.txt" || true)
[ "$reported" -eq ${#expected[@]} ] || { echo "FAIL: $reported edges reported, expected the ${#expected[@]}"; failed=1; }
cat "$work/wrong.txt"
[ "$failed" -eq 0 ] || exit 1
echo "each wrong-way include fails the check"
