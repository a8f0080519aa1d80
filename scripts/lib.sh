# Shared by the set-up scripts (which run from the repository's root): install
# what is missing, nothing else, and say so in one line per step.

# The logs of the quiet steps; their path is printed with the step.
KENO_LOG_DIR=${KENO_LOG_DIR:-$PWD/build-logs}

# Runs a command as root: directly when we are root, else through sudo (whose
# rights ensure_packages has made sure of).
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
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

# apt_get ARG...: apt-get as root, waiting for apt's locks as a busy or
# freshly started machine needs. DPkg::Lock::Timeout makes apt-get wait for
# dpkg's lock alone: the package lists' lock (apt-get update) and the
# downloads' (apt-get install) it gives up at once when another apt holds
# them, as apt's own daily update does a while after a boot. A run that
# failed for a lock is tried again until the lock's holder is done, within
# the time the dpkg lock is waited for.
apt_get() {
  local until=$((SECONDS + 600)) out status said=0
  # Its words untranslated, to be read (sudo passes the locale on).
  local -x LC_ALL=C
  while :; do
    status=0
    out=$(as_root apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1) || status=$?
    printf '%s\n' "$out"
    [ $status -ne 0 ] || return 0
    case $out in *"Could not get lock"*) ;; *) return $status ;; esac
    [ $SECONDS -lt $until ] || return $status
    [ $said -eq 1 ] || echo "apt-get: another apt holds a lock it needs; trying again until it is done"
    said=1
    sleep 1
  done
}

apt_install() {
  export DEBIAN_FRONTEND=noninteractive
  apt_get update && apt_get install -y --no-install-recommends "$@"
}

# ensure_packages PKG...: installs the Debian packages that are not installed
# yet. Only apt-get runs with root's rights: through sudo for a user (said
# before sudo asks for a password), else the one line to run as root is
# printed and the script stops, so that the build is never root's in a
# user's checkout.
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
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      root_line "${missing[@]}"
      return 1
    fi
    # sudo asks for its password before the step whose output is hidden.
    if ! sudo -n true 2>/dev/null; then
      echo "packages: ${#missing[@]} of $# to install with apt-get, which needs root's rights:" \
        "sudo asks for your password for that alone (the build runs as you)"
      if ! sudo -v; then
        root_line "${missing[@]}"
        return 1
      fi
    fi
  fi
  run_step "packages: installing ${#missing[@]} of $#" "$KENO_LOG_DIR/packages.log" \
    apt_install "${missing[@]}"
}

# root_line PKG...: what to run as root when this user cannot.
root_line() {
  local why="sudo is not installed"
  command -v sudo >/dev/null && why="sudo did not give them"
  echo "packages: $# to install with apt-get, which needs root's rights, and $why:" \
    "run this line as root, then this script again as yourself:"
  echo "  apt-get update && apt-get install -y --no-install-recommends $*"
}

# The checkout's owner by name when root runs a script in another user's
# checkout (sudo scripts/play.sh in one's own clone); empty when we are not
# root, the checkout is root's (CI) or its owner has no account here.
checkout_owner() {
  [ "$(id -u)" -eq 0 ] || return 0
  local uid
  uid=$(stat -c %u .)
  [ "$uid" -ne 0 ] || return 0
  getent passwd "$uid" | cut -d: -f1
}

# continue_as_checkout_owner COMMAND...: once root's part is done (the
# packages), runs COMMAND (the script again) as the checkout's owner, so that
# the build, its logs and the game's save are theirs, not root's; returns at
# once when there is no such owner.
continue_as_checkout_owner() {
  local owner
  owner=$(checkout_owner)
  if [ -z "$owner" ] || ! command -v runuser >/dev/null; then return 0; fi
  echo "this checkout is $owner's: the build and the game run as $owner (root's rights were for the packages)"
  # The packages' log root has just written in the checkout.
  case $KENO_LOG_DIR in
    "$PWD"/*) [ ! -d "$KENO_LOG_DIR" ] || find "$KENO_LOG_DIR" -xdev -user 0 -exec chown -h "$owner": {} + ;;
  esac
  exec runuser -u "$owner" -- "$@"
}

# own_folders DIR...: a folder left by a run as another user (root) cannot be
# built in; says how to remove it rather than fail in the middle of a step.
own_folders() {
  [ "$(id -u)" -ne 0 ] || return 0
  local dir stranger
  for dir in "$@"; do
    [ -e "$dir" ] || continue
    stranger=$(find "$dir" -xdev ! -user "$(id -u)" -print -quit 2>/dev/null)
    if [ -n "$stranger" ]; then
      echo "$dir/ holds files of $(stat -c %U "$stranger") (an earlier run as root?), which this" \
        "user cannot change: remove it (sudo rm -rf $dir) and run this script again"
      return 1
    fi
  done
}

BUILD_PACKAGES=(build-essential cmake ninja-build git ca-certificates)
SDL_PACKAGES=(libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth xdotool)

jobs() { nproc 2>/dev/null || echo 2; }
