#!/bin/sh
# A calendar program no one here wrote shares the store: an event that khal adds (a weekly one) is listed
# by the events function of the headless player, with its start and its recurrence.
# Usage: khal_sees_store_test.sh PLAYER
set -eu
player=$1
if ! command -v khal >/dev/null 2>&1; then echo "khal is not installed"; exit 1; fi
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
store=$t/data/tolvane/calendars/personal
mkdir -p "$t/config/khal" "$store"
cat > "$t/config/khal/config" <<CONF
[calendars]
[[personal]]
path = $store
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = Europe/Berlin
default_timezone = Europe/Berlin
CONF
export HOME=$t XDG_CONFIG_HOME=$t/config XDG_DATA_HOME=$t/data TZ=Europe/Berlin
year=$(($(date +%Y) + 1))
khal new -a personal "$year-01-05" 10:00 11:00 "Dentist" -r weekly >/dev/null
# The message box shows one line, so the listing's lines are joined by "|".
out=$(printf 'set the lineDelimiter to "|"\nput events(from "1/1/%s" to "1/20/%s", name, startDate, isRecurring, recurrence)\n' "$year" "$year" |
      "$player" --headless 2>&1)
expected="Dentist,$year-01-05 10:00:00 +0100,true,weekly|Dentist,$year-01-12 10:00:00 +0100,true,weekly|Dentist,$year-01-19 10:00:00 +0100,true,weekly"
case "$out" in
*"$expected"*) echo "ok" ;;
*) echo "expected:"; echo "$expected"; echo "got:"; echo "$out"; exit 1 ;;
esac
