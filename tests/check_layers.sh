#!/usr/bin/env bash
# The setup utility carries no code of the catalogue program, and neither
# shipped program carries the write-fault seam of the test builds.
# Usage: check_layers.sh HALVENT KORVANT
set -u
halvent=$1 korvant=$2
status=0
catalogue='skelvora::(TCD::|RecordTable::|Catalogue::|ParseCatalogue|EncodeCatalogue|PackMoment|UnpackMoment|LoadOccupierFile)'
# The pattern must find the catalogue code where it is, or it proves nothing.
if ! nm -C "$korvant" | grep -Eq "$catalogue"; then
  echo "the catalogue code was not found in $korvant: the check is broken"; status=1
fi
if nm -C "$halvent" | grep -E "$catalogue"; then
  echo "Halvent links catalogue code"; status=1
fi
for program in "$halvent" "$korvant"; do
  if nm -C "$program" | grep -E 'SetWriteFaultsForTesting'; then
    echo "$program carries the write-fault seam"; status=1
  fi
done
exit $status
