# Sourced by the tests that run Fuse's Pentagon 1024 SL and read its screen
# back (tests/fuse_demo.sh, tests/fuse_snapshot.sh).
#
# start_xvfb: starts an X server of the test's own, on the first free
# display, and exports DISPLAY; the caller's EXIT trap must kill $xvfb.
#
# fuse_screen EXPECTED.ppm FUSE_ARGUMENT...: runs fuse-gtk as a Pentagon
# 1024 with the arguments (its ROMs, a snapshot) and compares the screen
# with EXPECTED.ppm, taking a picture of the display (xwd) each second until
# the screen is as it must be or 10 have been taken. Prints the comparison's
# last line (or Fuse's output, when no picture was taken) and returns its
# status (tests/fuse/compare_screen.py: 0 all match, 1 some differ, 2 no
# screen), in the current folder, where it leaves its files.
fuse_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

start_xvfb() {
  rm -f display.txt
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>display.txt </dev/null >xvfb.log 2>&1 &
  xvfb=$!
  local try
  for try in $(seq 50); do
    [ -s display.txt ] && break
    sleep 0.1
  done
  [ -s display.txt ] || { echo "Xvfb did not start:"; cat xvfb.log; return 1; }
  export DISPLAY=:$(head -n 1 display.txt)
}

fuse_screen() {
  local expected=$1
  shift
  rm -rf home && mkdir home
  rm -f compare.log
  HOME=$PWD/home timeout -s KILL 60 fuse-gtk --machine pentagon1024 "$@" \
    --no-confirm-actions --no-sound --no-autosave-settings </dev/null >fuse.log 2>&1 &
  local fuse=$! status=2 try
  for try in 1 2 3 4 5 6 7 8 9 10; do
    sleep 1
    xwd -root -silent 2>/dev/null | xwdtopnm >capture.ppm 2>/dev/null || continue
    status=0
    python3 "$fuse_here/compare_screen.py" capture.ppm "$expected" >compare.log || status=$?
    [ "$status" -eq 0 ] && break
  done
  kill -KILL "$fuse" 2>/dev/null || true
  wait "$fuse" 2>/dev/null || true
  tail -n 1 compare.log 2>/dev/null || cat fuse.log
  return "$status"
}
