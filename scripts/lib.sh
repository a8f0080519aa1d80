# Shared by the set-up scripts: install what is missing, nothing else.

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# ensure_packages PKG...: installs the Debian packages that are not installed yet.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq -o DPkg::Lock::Timeout=600
  as_root apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
}

BUILD_PACKAGES=(build-essential cmake ninja-build git ca-certificates)
SDL_PACKAGES=(libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth)

jobs() { nproc 2>/dev/null || echo 2; }
