# shellcheck shell=bash
# The set-up that the scripts share. Every step is skipped once it is done.

set -euo pipefail

# Started through sudo, a script goes back to its user, whose build folders and plug-in these are.
if ((EUID == 0)) && [[ ${SUDO_USER:-root} != root && $(stat -c %U "$0") == "$SUDO_USER" ]]; then
    exec sudo --set-home --preserve-env=VELORIN_WARNINGS_AS_ERRORS --user "$SUDO_USER" "$0" "$@"
fi

cd "$(dirname "${BASH_SOURCE[0]}")/.."

readonly deps="$PWD/.deps"

# Where a build folder has the plug-in.
# shellcheck disable=SC2034
readonly bundle=VelorinSounds_artefacts/Release/VST3/VelorinSounds.vst3

as_root() {
    if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# install_packages PACKAGE...
install_packages() {
    local package missing=()
    for package; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "Installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -qq -y --no-install-recommends "${missing[@]}" >/dev/null
}

# apt_from RELEASE APT-GET-ARGUMENT...
# Runs apt-get on another Debian release, with lists of its own, so that the system stays as it is.
apt_from() {
    local release=$1 state="$deps/apt/$1" mirror
    shift
    local apt=(apt-get -qq -o "Dir::Etc::sourcelist=$state/sources.list" -o Dir::Etc::sourceparts=-
        -o "Dir::State::lists=$state/lists" -o "Dir::Cache=$state/cache" -o "APT::Sandbox::User=$(id -un)")

    # shellcheck disable=SC2016
    debian_mirrors() { apt-get indextargets --format '$(REPO_URI)' 'Label: Debian'; }
    [[ $(debian_mirrors) ]] || as_root apt-get update -qq
    mirror=$(debian_mirrors | sed -n 1p)
    if [[ ! $mirror ]]; then
        echo "apt knows no Debian mirror to fetch from. scripts/install and scripts/test fetch no JUCE if you name" >&2
        echo "your own JUCE 8, as in: scripts/install -DVELORIN_JUCE_DIR=/path/to/JUCE" >&2
        return 1
    fi

    mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
    printf "%s [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] %s %s main\n" \
        deb "$mirror" "$release" deb-src "$mirror" "$release" >"$state/sources.list"
    "${apt[@]}" update
    "${apt[@]}" "$@"
}

# fetch NAME COMMAND...
# Runs the command in an empty folder, which becomes .deps/NAME only if the command succeeds.
fetch() {
    local folder="$deps/$1"
    shift
    [[ -d $folder ]] && return

    echo "Fetching $(basename "$folder")"
    rm -rf "$folder.partial"
    mkdir -p "$folder.partial"
    (
        cd "$folder.partial"
        "$@"
    )
    mv "$folder.partial" "$folder"
}

# Debian 12 has only JUCE 7, but the source package of Debian 13 builds on it.
download_juce() {
    apt_from trixie source --download-only juce
    dpkg-source -q --no-check --no-copy --extract juce_*.dsc source # apt has verified the files
}

# names_juce FOLDER [CMAKE-SETTING...]
# Whether the user names a JUCE, in the settings or else in an earlier run that the folder remembers.
names_juce() {
    local name value
    for name in VELORIN_JUCE_DIR JUCE_DIR; do
        value=$(printf '%s\n' "$(cat "$1/CMakeCache.txt" 2>/dev/null)" "${@:2}" |
            sed -En "s/^(-D)?$name(:[A-Z]+)?=//p" | tail -n 1)
        [[ $value && $value != *-NOTFOUND ]] && return
    done
    return 1
}

# configure FOLDER [CMAKE-SETTING...]
configure() {
    install_packages g++ cmake ninja-build pkg-config dpkg-dev \
        zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core \
        libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxrender-dev \
        libxtst-dev xvfb xauth libgtest-dev libgmock-dev libbenchmark-dev
    names_juce "$@" || fetch juce download_juce

    # The generator is only a default, so a folder that plain CMake has made works too.
    CMAKE_GENERATOR=Ninja cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
        "-DVELORIN_WARNINGS_AS_ERRORS=${VELORIN_WARNINGS_AS_ERRORS:-OFF}" "${@:2}"
}

# build FOLDER TARGET [CMAKE-SETTING...]
build() {
    configure "$1" "${@:3}"
    cmake --build "$1" --target "$2" --parallel "$(nproc)"
}

# run_tests FOLDER
run_tests() {
    ctest --test-dir "$1" --parallel "$(nproc)" --timeout 300 --output-on-failure --no-tests=error
}
