# Sourced by the set-up scripts: installs Debian packages that are missing, with sudo when not root.
#   apt_missing PKG...   prints the packages of the list that are not installed
#   apt_install PKG...   installs the packages given (none: nothing), after an apt-get update

apt_missing() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

apt_install() {
  (($#)) || return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: $*"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$@"
}
