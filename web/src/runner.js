// Runs a program in a Web Worker of its own, made from the script text inside this page.
'use strict';

// A page opened from disk may not start a worker from a file, but it may
// from a Blob of its own text.
let workerUrl = null;
function workerSource() {
  if (!workerUrl) {
    const text = document.getElementById('worker-source').textContent;
    workerUrl = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
  }
  return workerUrl;
}

// Reads a chosen file whole; a file too large for the browser's memory gives
// a message instead of a run.
async function readInput(file) {
  try {
    return await file.arrayBuffer();
  } catch (error) {
    throw new Error(`Could not read ${file.name} into memory (${error.message || error}). ` +
      'The file may be too large for this browser.');
  }
}

// A name for the run's summary beside the run's own files, taken by none of them.
function summaryName(files, outputs) {
  const taken = new Set([...files.map((file) => file.name), ...outputs]);
  let name = 'summary.jsonl';
  for (let n = 2; taken.has(name); ++n) name = `summary-${n}.jsonl`;
  return name;
}

// The summary's lines, each an object with its `kind`, grouped: `end` (or
// null when the run never got there), `errors`, `warnings`, and `of(kind)`
// for the rest. A line that is not JSON (a run cut short) is passed over,
// as are kinds the page does not know.
function readSummary(bytes) {
  const lines = [];
  for (const text of new TextDecoder('utf-8').decode(bytes || new Uint8Array()).split('\n')) {
    if (text === '') continue;
    try {
      const line = JSON.parse(text);
      if (line && typeof line === 'object' && typeof line.kind === 'string') lines.push(line);
    } catch (notJson) {
      // Only whole lines count.
    }
  }
  const of = (kind) => lines.filter((line) => line.kind === kind);
  const [end = null] = of('end');
  return { end, errors: of('error'), warnings: of('warning'), of };
}

// Runs `program` with `args` on `files` ({name, data: ArrayBuffer}) and gives
// {status, out, err, files: {name: Uint8Array}, summary, milliseconds}, or
// {failure, out, err, summary} when the run could not finish; `summary` as
// readSummary gives it. Each run gets a worker and an instance of its own:
// the programs' tables are static.
function runProgram(program, args, files, outputs) {
  const summary = summaryName(files, outputs);
  return new Promise((resolve) => {
    const worker = new Worker(workerSource());
    const finish = (result) => {
      worker.terminate();
      const produced = result.files || {};
      result.summary = readSummary(produced[summary]);
      delete produced[summary];
      resolve(result);
    };
    worker.onmessage = (event) => finish(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      const failure = event.message || 'the worker stopped';
      finish({ failure, memory: /memory|allocat/i.test(failure) });
    };
    worker.onmessageerror = () => finish({ failure: 'the result could not be passed back' });
    worker.postMessage({ program, args: [`--summary=${summary}`, ...args], files, outputs: [...outputs, summary] },
      files.map((file) => file.data));
  });
}
