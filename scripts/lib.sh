# Shared by the set-up scripts (which run from the repository's root): install
# what is missing, nothing else, and say so in one line per step.

# The logs of the quiet steps; their path is printed with the step.
KENO_LOG_DIR=${KENO_LOG_DIR:-$PWD/build-logs}

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "need root to run: $* (run this script as root, or install sudo)"
    return 1
  fi
}

# run_step LABEL LOG COMMAND...: runs COMMAND with all its output appended to
# LOG, on one line: "LABEL (log: LOG) ... done, 12 s". When it fails, the end
# of LOG follows and the status of COMMAND is returned.
run_step() {
  local label=$1 log=$2
  shift 2
  mkdir -p "$(dirname "$log")"
  printf '%s (log: %s) ... ' "$label" "$log"
  local start=$SECONDS status=0
  {
    echo "== $(date '+%F %T') $label: $*"
    "$@"
  } >>"$log" 2>&1 </dev/null || status=$?
  if [ $status -eq 0 ]; then
    echo "done, $((SECONDS - start)) s"
    return 0
  fi
  echo "failed (status $status); the end of the log:"
  tail -n 30 "$log" | sed 's/^/  | /'
  return $status
}

apt_install() {
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -o DPkg::Lock::Timeout=600 &&
    as_root apt-get install -y -o DPkg::Lock::Timeout=600 --no-install-recommends "$@"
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
  if [ ${#missing[@]} -eq 0 ]; then
    echo "packages: $# needed, all installed"
    return 0
  fi
  # sudo asks for its password before the line that its output is hidden from.
  if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null; then sudo -v; fi
  run_step "packages: installing ${#missing[@]} of $#" "$KENO_LOG_DIR/packages.log" \
    apt_install "${missing[@]}"
}

BUILD_PACKAGES=(build-essential cmake ninja-build git ca-certificates)
SDL_PACKAGES=(libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth xdotool)

jobs() { nproc 2>/dev/null || echo 2; }
