#!/bin/sh
# A calendar program no one here wrote shares the store. The events a script makes (a timed weekly one
# and an all-day one) are listed by khal with their times and recurrence; an event that khal adds (a
# weekly one) is listed by the events function of the headless player, with its start and recurrence.
# Usage: khal_sees_store_test.sh PLAYER
set -eu
player=$1
if ! command -v khal >/dev/null 2>&1; then echo "khal is not installed"; exit 1; fi
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
store=$t/data/tolvane/calendars
mkdir -p "$t/config/khal"
export HOME=$t XDG_CONFIG_HOME=$t/config XDG_DATA_HOME=$t/data TZ=Europe/Berlin
year=$(($(date +%Y) + 1))

# The script's calendar and events first; khal is then pointed at the calendar's folder.
printf '%s\n' 'new calendar with name "Home"' \
    "new event with calendar \"Home\" name \"Standup\" startDate \"2/1/$year 9:00 AM\" endDate \"2/1/$year 9:15 AM\" recurrence weekly repeat 3 times" \
    "new event with calendar \"Home\" name \"Holiday\" isAllDay true startDate \"2/3/$year\" endDate \"2/3/$year\"" |
    "$player" --headless
folder=$(ls -d "$store"/*/)
cat > "$t/config/khal/config" <<CONF
[calendars]
[[home]]
path = $folder
[locale]
timeformat = %H:%M
dateformat = %Y-%m-%d
longdateformat = %Y-%m-%d
datetimeformat = %Y-%m-%d %H:%M
longdatetimeformat = %Y-%m-%d %H:%M
local_timezone = Europe/Berlin
default_timezone = Europe/Berlin
CONF
listed=$(khal list --format '{start-date} {start-time}-{end-time} {title}{repeat-symbol}' "$year-02-01" 30d 2>&1)
for want in "$year-02-01 09:00-09:15 Standup ⟳" "$year-02-08 09:00-09:15 Standup ⟳" \
    "$year-02-15 09:00-09:15 Standup ⟳" "$year-02-03 - Holiday"; do
    case "$listed" in
    *"$want"*) ;;
    *) echo "khal did not list: $want"; echo "$listed"; exit 1 ;;
    esac
done
case "$listed" in
*"$year-02-22 09:00"*) echo "khal listed a fourth standup:"; echo "$listed"; exit 1 ;;
esac

# khal's own event, seen by the events function. The message box shows one line, so the listing's
# lines are joined by "|".
khal new -a home "$year-01-05" 10:00 11:00 "Dentist" -r weekly >/dev/null
out=$(printf 'set the lineDelimiter to "|"\nput events(from "1/1/%s" to "1/20/%s", name, startDate, isRecurring, recurrence)\n' "$year" "$year" |
      "$player" --headless 2>&1)
expected="Dentist,$year-01-05 10:00:00 +0100,true,weekly|Dentist,$year-01-12 10:00:00 +0100,true,weekly|Dentist,$year-01-19 10:00:00 +0100,true,weekly"
case "$out" in
*"$expected"*) echo "ok" ;;
*) echo "expected:"; echo "$expected"; echo "got:"; echo "$out"; exit 1 ;;
esac
