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
# Unpacked as Debian builds it: the upstream source with every patch of
# debian/patches/series applied (Debian's fixes, security fixes among them).
dsc="$(echo "$work"/source/qt6-base_*.dsc)"
src="$work/source/qt6-base"
dpkg-source --no-copy -x "$dsc" "$src" > "$work/unpack.log" 2>&1 || {
  cat "$work/unpack.log" >&2
  exit 1
}
mapfile -t debian_patches < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$src/debian/patches/series")
[ ${#debian_patches[@]} -gt 0 ]
for patch in "${debian_patches[@]}"; do
  grep -qxF "$patch" "$src/.pc/applied-patches"
done
# The changes below are this project's own, each checked by a count.
changes=()
# Qt 6.4 builds its DirectWrite font database (which the windows plug-in
# offers only when asked for it by name) only with Direct2D: without that the
# plug-in must not offer it.
changes+=("the windows plug-in offers its DirectWrite font database only where Direct2D is built")
sed -i 's|^#if QT_CONFIG(directwrite3)$|#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)|' \
  "$src/src/plugins/platforms/windows/qwindowsintegration.cpp"
[ "$(grep -c 'QT_CONFIG(direct2d)' "$src/src/plugins/platforms/windows/qwindowsintegration.cpp")" = 2 ]
# The native style includes the text edit's and the input dialog's headers
# without asking whether they are built; its code asks.
changes+=("the native style includes the text edit's and input dialog's headers only where they are built")
vista="$src/src/plugins/styles/windowsvista/qwindowsvistastyle_p_p.h"
sed -i -e 's|^#include <qtextedit.h>$|#if QT_CONFIG(textedit)\n#include <qtextedit.h>\n#endif|' \
  -e 's|^#include <qinputdialog.h>$|#if QT_CONFIG(inputdialog)\n#include <qinputdialog.h>\n#endif|' "$vista"
[ "$(grep -c 'QT_CONFIG(textedit)\|QT_CONFIG(inputdialog)' "$vista")" = 2 ]
# Qt 6.4 looks for PCRE2 (and requires it) even without regular expressions,
# when it does not build its own copy.
changes+=("Core looks for PCRE2 only where regular expressions are built")
corelib="$src/src/corelib/CMakeLists.txt"
sed -i 's|^qt_find_package(WrapPCRE2 PROVIDED_TARGETS WrapPCRE2::WrapPCRE2)$|if(QT_FEATURE_regularexpression)\n&\nendif()|' \
  "$corelib"
[ "$(grep -c '^if(QT_FEATURE_regularexpression)$' "$corelib")" = 1 ]
# Two lines of Qt take the C++ library's whole locale and stream machinery
# (half a megabyte each) into Core and Widgets, where every DLL links the
# library in: the number parser lowers ASCII letters through the classic
# locale, and a widget's debug dump formats its geometry with a string
# stream. Both do without.
changes+=("double-conversion lowers ASCII letters itself, without the C++ library's locale")
dc="$src/src/3rdparty/double-conversion/double-conversion/string-to-double.cc"
perl -0pi -e 's|static const std::ctype<char>& cType =\n\s*std::use_facet<std::ctype<char> >\(std::locale::classic\(\)\);\n\s*return cType.tolower\(ch\);|return ch >= \x27A\x27 && ch <= \x27Z\x27 ? static_cast<char>(ch - \x27A\x27 + \x27a\x27) : ch;|' "$dc"
[ "$(grep -c 'std::locale' "$dc")" = 0 ]
changes+=("a widget's debug dump formats its geometry without a string stream")
qwidget="$src/src/widgets/kernel/qwidget.cpp"
perl -0pi -e 's|std::stringstream s;\n\s*s << \x27<\x27\n\s*<< q->width\(\) << \x27x\x27 << q->height\(\)\n\s*<< std::showpos << q->x\(\) << q->y\(\)\n\s*<< \x27>\x27;\n\s*flags \+= s.str\(\);|const auto withSign = [](int v) { return (v < 0 ? "" : "+") + std::to_string(v); };\n        flags += \x27<\x27 + std::to_string(q->width()) + \x27x\x27 + std::to_string(q->height()) + withSign(q->x()) + withSign(q->y()) + \x27>\x27;|' "$qwidget"
[ "$(grep -c 'std::stringstream' "$qwidget")" = 0 ]
# Without the file dialog, its icons for drives, folders and files are of no
# use: 160 kB of PNG in Widgets, which no packing shrinks.
changes+=("Widgets leaves out the file dialog's icons, as the file dialog is not built")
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

# What the DLLs are made of and under which licences, from the build itself:
# every source file and header each DLL was compiled from (ninja's inputs and
# recorded header dependencies), matched against the third-party
# attributions of Qt's source (qt_attribution.json). Written to notices/,
# with where the exact source is, for the packages to pass on.
notices="$prefix/notices"
mkdir -p "$notices"
{
  echo "Qt $qt_version for Windows (Core, Gui, Widgets, Test and the plug-ins), built"
  echo "from Debian's source package qt6-base, version $deb_version ($(basename "$dsc"),"
  echo "SHA-256 $(sha256sum "$dsc" | cut -d' ' -f1)), as found in Debian's archive"
  echo "(\"apt-get source qt6-base=$deb_version\" on Debian 12 fetches it)."
  echo
  echo "Debian's patches applied (debian/patches/series, in this order):"
  printf '  %s\n' "${debian_patches[@]}"
  echo
  echo "Changed by the script that builds it (scripts/build-qt-windows.sh in the"
  echo "calculator's source):"
  printf '  - %s\n' "${changes[@]}"
  echo
  echo "Configured for size with these features left out:"
  echo "${off_features[*]}" | fold -s -w 76 | sed 's/^/  /'
} > "$notices/SOURCE.txt"
(cd "$work/build" && find bin plugins -name '*.dll' | sort) > "$work/dlls.txt"
while read -r dll; do
  echo "== $dll"
  ninja -C "$work/build" -t inputs "$dll"
done < "$work/dlls.txt" > "$work/inputs.txt"
grep -E '\.obj$' "$work/inputs.txt" | sort -u | xargs ninja -C "$work/build" -t deps > "$work/deps.txt"
python3 - "$src" "$work/build" "$work/inputs.txt" "$work/deps.txt" "$notices" <<'PY'
import json, os, shutil, sys

src, build, inputs_file, deps_file, out = sys.argv[1:]
src = os.path.realpath(src)

def source_path(path):
    path = os.path.realpath(os.path.join(build, path))
    return os.path.relpath(path, src) if path.startswith(src + os.sep) else None

headers = {}  # object -> source files and headers under the source tree
current = None
for line in open(deps_file):
    if not line.startswith(" ") and ":" in line:
        current = headers.setdefault(line.split(":", 1)[0], set())
    elif current is not None and line.strip():
        rel = source_path(line.strip())
        if rel:
            current.add(rel)
used = {}  # DLL -> files it was built from
for line in open(inputs_file):
    line = line.strip()
    if line.startswith("== "):
        files = used.setdefault(os.path.basename(line[3:]), set())
    elif line.endswith(".obj"):
        files |= headers.get(line, set())
    elif line:
        rel = source_path(line)
        if rel:
            files.add(rel)

attributions = []
for folder, dirs, names in os.walk(src):
    dirs[:] = [d for d in dirs if d not in ("tests", "examples", "debian", ".pc")]
    if "qt_attribution.json" in names:
        with open(os.path.join(folder, "qt_attribution.json")) as f:
            data = json.loads(f.read(), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            attributions.append((os.path.relpath(folder, src), entry))

def covers(folder, entry, path):
    listed = entry.get("Files", "").split() + entry.get("Path", "").split()
    if listed:
        return any(os.path.normpath(os.path.join(folder, f)) in (path, os.path.dirname(path))
                   or path.startswith(os.path.normpath(os.path.join(folder, f)) + os.sep)
                   for f in listed)
    return path.startswith(folder + os.sep)

os.makedirs(os.path.join(out, "LICENSES"), exist_ok=True)
qt_licences = ["LGPL-3.0-only.txt", "GPL-2.0-only.txt", "GPL-3.0-only.txt"]
for name in qt_licences:
    shutil.copy(os.path.join(src, "LICENSES", name), os.path.join(out, "LICENSES", name))

os.makedirs(os.path.join(out, "third-party"), exist_ok=True)
written = set()
with open(os.path.join(out, "DLLS.txt"), "w") as index:
    for dll in sorted(used):
        entries = sorted(((folder, e) for folder, e in attributions
                          if any(covers(folder, e, p) for p in used[dll])),
                         key=lambda fe: fe[1]["Id"])
        files = ["LICENSES/" + n for n in qt_licences]
        for folder, e in entries:
            target = "third-party/%s.txt" % e["Id"]
            if target not in written:
                texts = e.get("LicenseFiles") or ([e["LicenseFile"]] if "LicenseFile" in e else [])
                with open(os.path.join(out, target), "w") as f:
                    f.write("%s\n%s\n\nLicence: %s\n%s\n" % (
                        e["Name"], e.get("QtUsage", ""), e["License"], e.get("Copyright", "")))
                    for t in texts:
                        with open(os.path.join(src, folder, t), errors="replace") as text:
                            f.write("\n" + text.read())
                written.add(target)
            files.append(target)
        index.write("%s\t%s\n" % (dll, " ".join(files)))
PY
touch "$prefix/.complete"
rm -rf "$work"
echo "Qt $qt_version for Windows: built in $((SECONDS - started)) s" >&2
echo "$prefix"
