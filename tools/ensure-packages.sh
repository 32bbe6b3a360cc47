# Installs the Debian packages the build and the tests need, only those that are missing.
# Sourced by play.sh and test.sh.

VELMORIN_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  libsdl2-dev libepoxy-dev libstb-dev
  libgl1-mesa-dri libegl-mesa0
  libopenal-dev libsndfile1-dev libtinyxml-dev libexpat1-dev libboost-dev
  libgtest-dev libbenchmark-dev libzip-dev
  libfreetype-dev fonts-comic-neue fonts-dejavu-core
  libcairo2-dev
)

ensure_packages() {
  local missing=()
  local p
  for p in "${VELMORIN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}
