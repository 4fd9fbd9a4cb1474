#!/usr/bin/env bash
# Builds Qt (qtbase: Core, Gui, Widgets, Test, the windows platform plug-in,
# the styles and the image plug-ins) for 64-bit Windows with mingw-w64, from
# Debian's own source of the Qt that the Linux build uses, and prints the
# folder it is installed in as the last line of its output.
#
#   scripts/build-qt-windows.sh
#
# The result is cached outside the checkout, in
# ${BMI_CACHE_DIR:-${XDG_CACHE_HOME:-~/.cache}/kelvane-bmi}/qt-<version>-<key>,
# where the key is made from this script, the toolchain file and the Qt
# version: a change to any of them builds anew, anything else reuses the
# cache. A cold build takes about 20 minutes on 2 idle cores (see the README).
#
# The source comes through apt with a sources list of its own (a deb-src copy
# of the machine's Debian entries) and lists of its own, so the machine's apt
# configuration is left as it is; apt checks the source against the signed
# archive index.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
cache="${BMI_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvane-bmi}"

# The host's moc, rcc and uic come from qt6-base-dev: the target Qt must be
# the same version.
deb_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
qt_version="${deb_version%%+*}"
key="$( (cat "$0" "$toolchain"; echo "$deb_version") | sha256sum | cut -c1-12)"
prefix="$cache/qt-$qt_version-mingw-$key"

# Only the features the program and its tests use; everything else is off,
# which saves about a quarter of the build. Optimised for size (-Os): smaller
# libraries to download, and quicker to compile than -O3. Set them all before the first
# build: a change later rebuilds most of Gui and Widgets.
off_features=(
  # modules
  network sql printsupport opengl dynamicgl vulkan dbus concurrent xml
  # Debian's source leaves out wintab.h (non-free)
  tabletevent
  # Gui: formats and engines the program does not draw with (Windows draws
  # text with its own font engines: no FreeType, no HarfBuzz)
  freetype harfbuzz direct2d pdf picture movie gif ico imageformat_ppm imageformat_xbm
  textodfwriter textmarkdownreader textmarkdownwriter sessionmanager
  undocommand undostack undogroup filesystemmodel
  # Gui: the painter's 16-bit and floating-point pixel formats (the windows
  # are drawn in 32-bit ARGB)
  raster_64bit raster_fp
  # Widgets the program has none of (Qt 6.4 cannot leave out the tool bar,
  # the main window it needs and the menu bar: its compatibility file
  # includes their headers; nor the item views, which the native style's
  # plug-in uses; the text edit and the input dialog go, with the style's
  # includes of them guarded below)
  graphicsview graphicseffect mdiarea calendarwidget datetimeedit colordialog
  filedialog fontdialog wizard progressdialog errormessage undoview columnview
  keysequenceedit lcdnumber dial splashscreen syntaxhighlighter textbrowser toolbox
  dockwidget fscompleter datawidgetmapper commandlinkbutton scroller style_stylesheet
  statusbar textedit listwidget treewidget tablewidget completer gestures
  # Core (no regular expressions: no PCRE2)
  sharedmemory systemsemaphore xmlstream jalalicalendar hijricalendar islamiccivilcalendar
  transposeproxymodel concatenatetablesproxymodel mimetype regularexpression timezone
)

if [ -f "$prefix/.complete" ]; then
  echo "Qt $qt_version for Windows: cached" >&2
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9> "$cache/qt-build.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$cache/qt-$qt_version-mingw-$key.work"
rm -rf "$work" "$prefix"
mkdir -p "$work/lists/partial" "$work/apt-cache/archives/partial" "$work/source"
started=$SECONDS

"$root/tools/debian_sources.py" bookworm | awk '{ print "deb-src " $1 " " $2 " main" }' \
  > "$work/sources.list"
apt_private=(-o "Dir::Etc::sourcelist=$work/sources.list" -o Dir::Etc::sourceparts=/dev/null
  -o "Dir::State::lists=$work/lists" -o "Dir::Cache=$work/apt-cache" -o APT::Sandbox::User=root)
apt-get -qq "${apt_private[@]}" update >&2
(cd "$work/source" &&
  apt-get -qq "${apt_private[@]}" source --download-only "qt6-base=$deb_version" >&2)
tar -xf "$work"/source/qt6-base_*.orig.tar.xz -C "$work/source"
src="$(echo "$work"/source/qtbase-everywhere-src-*)"
# Qt 6.4 builds its DirectWrite font database (which the windows plug-in
# offers only when asked for it by name) only with Direct2D: without that the
# plug-in must not offer it.
sed -i 's|^#if QT_CONFIG(directwrite3)$|#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)|' \
  "$src/src/plugins/platforms/windows/qwindowsintegration.cpp"
[ "$(grep -c 'QT_CONFIG(direct2d)' "$src/src/plugins/platforms/windows/qwindowsintegration.cpp")" = 2 ]
# The native style includes the text edit's and the input dialog's headers
# without asking whether they are built; its code asks.
vista="$src/src/plugins/styles/windowsvista/qwindowsvistastyle_p_p.h"
sed -i -e 's|^#include <qtextedit.h>$|#if QT_CONFIG(textedit)\n#include <qtextedit.h>\n#endif|' \
  -e 's|^#include <qinputdialog.h>$|#if QT_CONFIG(inputdialog)\n#include <qinputdialog.h>\n#endif|' "$vista"
[ "$(grep -c 'QT_CONFIG(textedit)\|QT_CONFIG(inputdialog)' "$vista")" = 2 ]
# Qt 6.4 looks for PCRE2 (and requires it) even without regular expressions,
# when it does not build its own copy.
corelib="$src/src/corelib/CMakeLists.txt"
sed -i 's|^qt_find_package(WrapPCRE2 PROVIDED_TARGETS WrapPCRE2::WrapPCRE2)$|if(QT_FEATURE_regularexpression)\n&\nendif()|' \
  "$corelib"
[ "$(grep -c '^if(QT_FEATURE_regularexpression)$' "$corelib")" = 1 ]
# Two lines of Qt take the C++ library's whole locale and stream machinery
# (half a megabyte each) into Core and Widgets, where every DLL links the
# library in: the number parser lowers ASCII letters through the classic
# locale, and a widget's debug dump formats its geometry with a string
# stream. Both do without.
dc="$src/src/3rdparty/double-conversion/double-conversion/string-to-double.cc"
perl -0pi -e 's|static const std::ctype<char>& cType =\n\s*std::use_facet<std::ctype<char> >\(std::locale::classic\(\)\);\n\s*return cType.tolower\(ch\);|return ch >= \x27A\x27 && ch <= \x27Z\x27 ? static_cast<char>(ch - \x27A\x27 + \x27a\x27) : ch;|' "$dc"
[ "$(grep -c 'std::locale' "$dc")" = 0 ]
qwidget="$src/src/widgets/kernel/qwidget.cpp"
perl -0pi -e 's|std::stringstream s;\n\s*s << \x27<\x27\n\s*<< q->width\(\) << \x27x\x27 << q->height\(\)\n\s*<< std::showpos << q->x\(\) << q->y\(\)\n\s*<< \x27>\x27;\n\s*flags \+= s.str\(\);|const auto withSign = [](int v) { return (v < 0 ? "" : "+") + std::to_string(v); };\n        flags += \x27<\x27 + std::to_string(q->width()) + \x27x\x27 + std::to_string(q->height()) + withSign(q->x()) + withSign(q->y()) + \x27>\x27;|' "$qwidget"
[ "$(grep -c 'std::stringstream' "$qwidget")" = 0 ]
# Without the file dialog, its icons for drives, folders and files are of no
# use: 160 kB of PNG in Widgets, which no packing shrinks.
widgets_cmake="$src/src/widgets/CMakeLists.txt"
sed -E -i '/^\s*"styles\/images\/(networkdrive|cdr|dvd|fileinfo|harddrive|parentdir|filecontents|newdirectory|filelink|floppy|dirlink|viewdetailed|viewlist|file|trash|diropen|dirclosed|computer|desktop)(-[0-9]+)?\.png"$/d' \
  "$widgets_cmake"
[ "$(grep -c '"styles/images/\(harddrive\|dirclosed\|file\)-16.png"' "$widgets_cmake")" = 0 ]

args=()
for feature in "${off_features[@]}"; do
  args+=("-DFEATURE_$feature=OFF")
done
echo "Qt $qt_version for Windows: configuring" >&2
cmake -S "$src" -B "$work/build" -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DFEATURE_optimize_size=ON \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  "${args[@]}" > "$work/configure.log" 2>&1 || {
  tail -40 "$work/configure.log" >&2
  exit 1
}
echo "Qt $qt_version for Windows: building (log in $work/build.log)" >&2
cmake --build "$work/build" -j "$(nproc)" > "$work/build.log" 2>&1 || {
  grep -B2 -A20 "FAILED" "$work/build.log" | head -80 >&2
  exit 1
}
cmake --install "$work/build" > "$work/install.log" 2>&1
touch "$prefix/.complete"
rm -rf "$work"
echo "Qt $qt_version for Windows: built in $((SECONDS - started)) s" >&2
echo "$prefix"
