#!/bin/sh
# Builds a package and tries it as its user would:
#   scripts/package-test.sh deb   build/fravlin_VERSION_ARCH.deb
#   scripts/package-test.sh zip   build-windows/fravlin-VERSION-win32.zip
# deb: lintian finds no error, no warning and no lack of hardening; the
# package installs (dpkg -i, through sudo when not root), /usr/bin/fravlin
# recovers the known system from the installed examples in a scratch
# folder, man finds the page, and the package removes without a trace. A
# fravlin package installed before is left alone: the test refuses to run.
# zip: it unpacks to a 32-bit console program that imports only kernel32.dll
# and msvcrt.dll and carries its version and an application manifest,
# README.txt and LICENSE.txt with CR LF line ends, and the examples; where
# 32-bit Wine starts, the unpacked program runs on them.
# It installs nothing else (scripts/install-deps lintian man-db, and
# scripts/install-windows-deps, do) and exits non-zero at the first fault.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
version=$(sed -n 's/^project(fravlin VERSION \([^ ]*\) .*/\1/p' CMakeLists.txt)

fail() {
    echo "package-test: $*" >&2
    exit 1
}

# The example system: at its natural frequency, 50 Hz, the magnitude is 25
# and the phase -90 degrees; a result line for each of the 801 records.
check_example_result() {
    tr -d '\r' <"$1" | awk '
        $1 == 50 { found = 1; right = ($2 == 25 && $3 == -90) }
        END { exit !(found && right && NR == 801) }' \
        || fail "$1 does not hold the example's response (25 and -90 degrees at 50 Hz in 801 lines)"
    echo "$1: 25 and -90 degrees at 50 Hz, 801 lines"
}

scratch=$(mktemp -d)
cleanup() { rm -rf "$scratch"; }
trap cleanup EXIT

test_deb() {
    as_root=""
    [ "$(id -u)" -eq 0 ] || as_root=sudo
    cmake -S . -B build
    cmake --build build -j2 --target package
    deb=$root/build/fravlin_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || fail "$deb was not written"
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"

    echo "+ lintian"
    findings=$(lintian --fail-on error,warning --display-info "$deb") \
        || { echo "$findings"; fail "lintian finds fault with $deb"; }
    echo "$findings"
    # Only informational tags are left; the hardening ones must not be among them.
    case $findings in
    *hardening-*) fail "the program lacks Debian's hardening" ;;
    esac

    case $(dpkg-query -W -f '${db:Status-Status}' fravlin 2>/dev/null || true) in
    "" | not-installed | config-files) ;;
    *) fail "a fravlin package is installed already; remove it first (dpkg -r fravlin)" ;;
    esac
    # Whatever fails from here on, the package does not stay behind.
    trap 'cleanup; $as_root dpkg -r fravlin >/dev/null 2>&1 || true' EXIT
    echo "+ dpkg -i"
    $as_root dpkg -i "$deb"

    echo "+ /usr/bin/fravlin on the installed examples"
    examples=/usr/share/doc/fravlin/examples
    # setsid: no controlling terminal, so the key wait ends at once.
    (cd "$scratch" && printf '%s\n' "$examples/response.txt" "$examples/excitation.txt" \
        | setsid -w /usr/bin/fravlin >console.txt) || fail "/usr/bin/fravlin failed"
    grep -q 'number of points   = 801' "$scratch/console.txt" \
        || fail "/usr/bin/fravlin did not summarise the examples"
    check_example_result "$scratch/magnitude_phase.out"

    echo "+ man fravlin"
    page=$(man -w fravlin) || fail "man does not find the page"
    [ "$page" = /usr/share/man/man1/fravlin.1.gz ] || fail "man finds $page, not the package's page"
    MANPAGER=cat MANWIDTH=80 man fravlin 2>/dev/null | grep -q 'divide a response spectrum' \
        || fail "man does not show the page"
    echo "man finds $page"

    echo "+ dpkg -r"
    $as_root dpkg -r fravlin
    for path in /usr/bin/fravlin /usr/share/man/man1/fravlin.1.gz /usr/share/doc/fravlin; do
        [ ! -e "$path" ] || fail "$path is still there after dpkg -r"
    done
    echo "the package installed, ran its examples and removed cleanly"
}

test_zip() {
    cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release
    cmake --build build-windows -j2 --target package
    zip=$root/build-windows/fravlin-$version-win32.zip
    [ -f "$zip" ] || fail "$zip was not written"
    unzip -l "$zip"
    unzip -q "$zip" -d "$scratch"
    folder=$scratch/fravlin-$version-win32
    for file in fravlin.exe README.txt LICENSE.txt \
        examples/response.txt examples/excitation.txt examples/plot-frf.gp; do
        [ -f "$folder/$file" ] || fail "the zip holds no $file"
    done
    for text in README.txt LICENSE.txt; do
        if ! awk '!/\r$/ { exit 1 }' "$folder/$text" \
            || [ "$(tail -c 2 "$folder/$text" | od -An -c | tr -d ' ')" != '\r\n' ]; then
            fail "$text has lines without CR LF"
        fi
    done
    echo "README.txt and LICENSE.txt: CR LF line ends"

    echo "+ objdump: a 32-bit console program importing only kernel32.dll and msvcrt.dll"
    headers=$(i686-w64-mingw32-objdump -p "$folder/fravlin.exe")
    echo "$headers" | grep -q 'file format pei-i386' || fail "fravlin.exe is not a 32-bit Windows program"
    echo "$headers" | grep -q 'Subsystem.*(Windows CUI)' || fail "fravlin.exe is not a console program"
    dlls=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p')
    [ -n "$dlls" ] || fail "fravlin.exe imports no DLL at all: the headers were not read"
    for dll in $dlls; do
        case $(echo "$dll" | tr '[:upper:]' '[:lower:]') in
        kernel32.dll | msvcrt.dll) ;;
        *) fail "fravlin.exe imports $dll, beyond kernel32.dll and msvcrt.dll" ;;
        esac
    done
    echo "fravlin.exe: PE32 console program, importing $(echo "$dlls" | tr '\n' ' ')"

    echo "+ windres: the version resource and the application manifest"
    resources=$(i686-w64-mingw32-windres -i "$folder/fravlin.exe" -O rc) \
        || fail "windres cannot read the resources of fravlin.exe"
    copyright=$(grep -m 1 '^Copyright ' LICENSE)
    for value in '"ProductName", "fravlin"' "\"ProductVersion\", \"$version\"" \
        "\"FileVersion\", \"$version\"" "\"LegalCopyright\", \"$copyright\"" \
        '"FileDescription", "divides a response spectrum by an excitation spectrum"'; do
        echo "$resources" | grep -qF "VALUE $value" || fail "fravlin.exe's version resource lacks $value"
    done
    # windres shows the manifest as a string, its quotes doubled.
    for setting in 'SMI/2016/WindowsSettings"">true</longPathAware>' \
        '<requestedExecutionLevel level=""asInvoker""' \
        '<supportedOS Id=""{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}""/>'; do
        echo "$resources" | grep -qF "$setting" || fail "fravlin.exe's manifest lacks $setting"
    done
    echo "fravlin.exe: version $version, $copyright;" \
        "manifest: asInvoker, Windows 10 and 11, long paths"

    if /usr/lib/wine/wine --version >/dev/null 2>&1; then
        echo "+ the zip's fravlin.exe on its examples under 32-bit Wine"
        (cd "$folder" && printf 'examples\\response.txt\nexamples\\excitation.txt\n' \
            | "$root/cmake/wine-run.sh" win32 "$root/build-windows/wineprefix" fravlin.exe \
                >console.txt) || fail "fravlin.exe failed under Wine"
        grep -q 'number of points   = 801' "$folder/console.txt" \
            || fail "fravlin.exe did not summarise the examples under Wine"
        check_example_result "$folder/magnitude_phase.out"
    else
        echo "+ this kernel does not run 32-bit Linux programs, so 32-bit Wine cannot start:"
        echo "+ the zip's fravlin.exe is checked with objdump only, not run"
    fi
}

case ${1-} in
deb) test_deb ;;
zip) test_zip ;;
*)
    echo "usage: $0 deb|zip" >&2
    exit 2
    ;;
esac
