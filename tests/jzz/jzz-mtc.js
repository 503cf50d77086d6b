#!/usr/bin/env node
// The MIDI Time Code of a loopback MIDI log as jzz (an independent MIDI
// library) reads it, and checks on what it reads: our own monitor shares the
// program's idea of the time code, jzz does not.
//
//   node tests/jzz/jzz-mtc.js [--fps 24|25|30] [--monitor MONITOR_REPORT] LOG
//
// The log has lines "<us> <packed short message, 8 hex digits>" and
// "<us> <long message bytes>"; "#" lines are notes. Every message goes, in
// order, into one JZZ.SMPTE. jzz reads the pieces of a cycle when the next
// cycle's piece 0 arrives (and then shows the time two frames on, where the
// new cycle begins), and a full frame at once. Prints a line per time code it
// reports:
//   <us> <hh:mm:ss:ff> <rate> full
//   <us> <hh:mm:ss:ff> <rate> cycle <us of the cycle's piece 0>
// then a summary. It fails (exit 1) when jzz refuses a message, when a rate
// differs from --fps, when a cycle that follows another without a break does
// not show two frames more (counted by jzz), or, with --monitor, when the
// times differ from those of the monitor's report (mtc_monitor's output for
// the same log): the first differing line is shown.
'use strict';

const fs = require('fs');
const JZZ = require('jzz');
const jzzVersion = require('jzz/package.json').version;

// Longer silences than this between two pieces are a pause, after which a
// cycle need not follow on from the one before (the monitor's gap limit).
const GAP_US = 100000;

function usage(text) {
  process.stderr.write(`${text}\nusage: jzz-mtc.js [--fps 24|25|30] [--monitor REPORT] LOG\n`);
  process.exit(2);
}

function parseArguments(argv) {
  const options = { fps: null, monitor: null, log: null };
  for (let i = 0; i < argv.length; i++) {
    if (argv[i] === '--fps') options.fps = Number(argv[++i]);
    else if (argv[i] === '--monitor') options.monitor = argv[++i];
    else if (options.log === null) options.log = argv[i];
    else usage(`unexpected argument: ${argv[i]}`);
  }
  if (options.log === null) usage('no log given');
  if (options.fps !== null && ![24, 25, 29.97, 30].includes(options.fps)) {
    usage(`unknown rate: ${options.fps}`);
  }
  return options;
}

// The bytes of a packed short message: status in the low byte, then the data
// bytes, as many as the status takes.
function shortMessageBytes(packed) {
  const status = packed & 0xff;
  let length = 3;
  if ((status & 0xf0) === 0xc0 || (status & 0xf0) === 0xd0 || status === 0xf1 || status === 0xf3) {
    length = 2;
  } else if (status >= 0xf4) {
    length = 1;
  }
  return [status, (packed >> 8) & 0xff, (packed >> 16) & 0xff].slice(0, length);
}

// { us, bytes, text } per message line of the log, or { error } for a line
// that is neither a note nor a message.
function readLog(path) {
  const messages = [];
  fs.readFileSync(path, 'latin1').split('\n').forEach((line, index) => {
    const text = line.trim();
    if (text === '' || text.startsWith('#')) return;
    const fields = text.split(/\s+/);
    const lineNumber = index + 1;
    const us = Number(fields[0]);
    if (!/^[0-9]+$/.test(fields[0]) || fields.length < 2) {
      messages.push({ lineNumber, text, error: 'not a message line' });
    } else if (fields.length === 2 && /^[0-9A-Fa-f]{8}$/.test(fields[1])) {
      messages.push({ lineNumber, us, text, bytes: shortMessageBytes(parseInt(fields[1], 16)) });
    } else if (fields.slice(1).every((f) => /^[0-9A-Fa-f]{2}$/.test(f))) {
      messages.push({ lineNumber, us, text, bytes: fields.slice(1).map((f) => parseInt(f, 16)) });
    } else {
      messages.push({ lineNumber, text, error: 'not a message line' });
    }
  });
  return messages;
}

function rateName(type) {
  return String(type);
}

// Feeds the messages into one JZZ.SMPTE. Which cycle jzz read when it shows a
// new time at piece 0 is ours to say: the eight pieces 0..7 just before it.
function decode(messages) {
  const smpte = new JZZ.SMPTE();
  const result = {
    reports: [], refused: [], unread: [], messages: 0, quarterFrames: 0, fullFrames: 0,
    rates: new Set(),
  };
  let run = []; // the pieces in order since the last piece 0: { us, quarter }
  const closeRun = () => {
    if (run.length === 8) result.unread.push(run[0].us);
    run = [];
  };
  for (const message of messages) {
    if (message.error) {
      result.refused.push({ message, reason: message.error });
      continue;
    }
    result.messages++;
    const bytes = message.bytes;
    const isQuarterFrame = bytes[0] === 0xf1 && bytes.length === 2;
    const before = isQuarterFrame ? run.length === 8 && (bytes[1] >> 4) === 0 : false;
    let read;
    try {
      read = smpte.read(JZZ.MIDI(bytes));
    } catch (error) {
      result.refused.push({ message, reason: String(error.message || error) });
      closeRun();
      continue;
    }
    if (!read) {
      result.refused.push({ message, reason: 'not a time code message' });
      continue;
    }
    const report = { us: message.us, time: smpte.toString(), rate: smpte.getType(), smpte: new JZZ.SMPTE(smpte) };
    if (!isQuarterFrame) {
      result.fullFrames++;
      closeRun();
      result.reports.push({ ...report, kind: 'full' });
      result.rates.add(report.rate);
      continue;
    }
    result.quarterFrames++;
    const quarter = bytes[1] >> 4;
    if (before) {
      result.reports.push({ ...report, kind: 'cycle', cycleUs: run[0].us, cycleLastUs: run[7].us });
      result.rates.add(report.rate);
      run = [];
    } else if (quarter === 0 || run.length !== quarter) {
      closeRun();
    }
    if (quarter === run.length) run.push({ us: message.us, quarter });
  }
  closeRun();
  return result;
}

function reportLine(report) {
  const head = `${report.us} ${report.time} ${rateName(report.rate)} ${report.kind}`;
  return report.kind === 'cycle' ? `${head} ${report.cycleUs}` : head;
}

// Back-to-back cycles (the second began with the piece 0 on which jzz read
// the first, within the gap limit of its last piece) show two frames more,
// counted by jzz's own frame arithmetic.
function stepFaults(reports) {
  const faults = [];
  let steps = 0;
  for (let i = 1; i < reports.length; i++) {
    const previous = reports[i - 1];
    const current = reports[i];
    if (current.kind !== 'cycle' || previous.kind !== 'cycle') continue;
    if (current.cycleUs !== previous.us || current.cycleUs - previous.cycleLastUs > GAP_US) continue;
    steps++;
    const expected = new JZZ.SMPTE(previous.smpte).incrFrame().incrFrame().toString();
    if (expected !== current.time) {
      faults.push(`${reportLine(current)}: expected ${expected}, two frames after ${reportLine(previous)}`);
    }
  }
  return { steps, faults };
}

// The monitor's report (mtc_monitor's entries): "line first_us last_us sent
// received notes"; a full frame shows its time in both columns.
function monitorEntries(path) {
  const entries = [];
  for (const line of fs.readFileSync(path, 'latin1').split('\n')) {
    const match = /^\s*(\d+)\s+(\d+)\s+(\d+)\s+(\S+)\s+(\S+)(.*)$/.exec(line);
    if (!match) continue;
    entries.push({
      firstUs: Number(match[2]), lastUs: Number(match[3]), sent: match[4], received: match[5],
      notes: match[6],
    });
  }
  return entries;
}

// Both readings as "<us> full <time>" and "<us of piece 0> cycle <time shown
// after piece 7>": jzz's reports, and the monitor's full frames and complete
// cycles, less those jzz cannot read (no piece 0 after them).
function comparableLines(result, entries) {
  const unread = new Set(result.unread);
  const fromJzz = result.reports.map((r) => (r.kind === 'full'
    ? `${r.us} full ${r.time}` : `${r.cycleUs} cycle ${r.time}`));
  const fromMonitor = [];
  for (const entry of entries) {
    if (entry.firstUs === entry.lastUs && /^\s*full frame/.test(entry.notes)) {
      fromMonitor.push(`${entry.firstUs} full ${entry.received}`);
    } else if (entry.received !== '--:--:--:--' && entry.firstUs !== entry.lastUs && !unread.has(entry.firstUs)) {
      fromMonitor.push(`${entry.firstUs} cycle ${entry.received}`);
    }
  }
  return { fromJzz, fromMonitor };
}

function firstDifference(a, b) {
  const n = Math.max(a.length, b.length);
  for (let i = 0; i < n; i++) {
    if (a[i] !== b[i]) return { index: i, jzz: a[i] ?? '(none)', monitor: b[i] ?? '(none)' };
  }
  return null;
}

function main() {
  const options = parseArguments(process.argv.slice(2));
  const result = decode(readLog(options.log));
  const failures = [];
  console.log(`# jzz ${jzzVersion} reads ${options.log}`);
  for (const report of result.reports) console.log(reportLine(report));
  for (const { message, reason } of result.refused) {
    console.log(`refused line ${message.lineNumber}: ${message.text} (${reason})`);
  }
  const { steps, faults } = stepFaults(result.reports);
  const cycles = result.reports.filter((r) => r.kind === 'cycle').length;
  const rates = [...result.rates].sort((x, y) => x - y).map(rateName);
  console.log(`messages ${result.messages}, quarter frames ${result.quarterFrames}, full frames ${result.fullFrames}, ` +
    `cycles read ${cycles}, cycles left unread ${result.unread.length}, refused ${result.refused.length}`);
  console.log(`rates ${rates.join(' ') || 'none'}`);
  console.log(`steps of two frames ${steps - faults.length} of ${steps}`);
  if (result.refused.length) failures.push(`jzz refused ${result.refused.length} messages`);
  if (cycles === 0) failures.push('jzz read no cycle');
  if (options.fps !== null) {
    const other = result.reports.find((r) => r.rate !== options.fps);
    if (other) failures.push(`rate other than ${options.fps}: ${reportLine(other)}`);
  }
  if (faults.length) failures.push(`${faults.length} steps not of two frames, first: ${faults[0]}`);
  if (options.monitor !== null) {
    const { fromJzz, fromMonitor } = comparableLines(result, monitorEntries(options.monitor));
    const difference = firstDifference(fromJzz, fromMonitor);
    console.log(`monitor agrees on ${difference ? difference.index : fromJzz.length} of ${fromJzz.length} times` +
      ` (monitor ${fromMonitor.length})`);
    if (difference) {
      failures.push(`jzz and the monitor differ from time ${difference.index + 1}: jzz '${difference.jzz}', monitor '${difference.monitor}'`);
    }
  }
  for (const failure of failures) console.log(`FAILED: ${failure}`);
  console.log(failures.length ? 'result: FAILED' : 'result: ok');
  process.exit(failures.length ? 1 : 0);
}

main();
