# Sourced by the browser build's scripts: what Debian's Emscripten (3.1.6) needs to run.
# - NODE_PATH: its JavaScript optimiser requires acorn, which Debian installs as node-acorn in
#   /usr/share/nodejs rather than beside the compiler.
# - EM_CACHE, a cache folder of its own: the package's cache (/usr/share/emscripten/cache) is
#   frozen and owned by root, yet every compile takes a lock file in the cache folder. Ours holds
#   the lock and links the package's prebuilt system libraries.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export CUPCAKE_WEB_CACHE=${CUPCAKE_WEB_CACHE:-$HOME/.cache/cupcake-web}
export EM_CACHE=$CUPCAKE_WEB_CACHE/emscripten-cache
mkdir -p "$EM_CACHE"
ln -sfn /usr/share/emscripten/cache/sysroot "$EM_CACHE/sysroot"
cp -f /usr/share/emscripten/cache/sysroot_install.stamp "$EM_CACHE/"
