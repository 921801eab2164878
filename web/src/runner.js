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

// Runs `program` with `args` on `files` ({name, data: ArrayBuffer}) and gives
// {status, out, err, files: {name: Uint8Array}, milliseconds}, or
// {failure, out, err} when the run could not finish. Each run gets a worker
// and an instance of its own: the programs' tables are static.
function runProgram(program, args, files, outputs) {
  return new Promise((resolve) => {
    const worker = new Worker(workerSource());
    const finish = (result) => {
      worker.terminate();
      resolve(result);
    };
    worker.onmessage = (event) => finish(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      finish({ failure: event.message || 'the worker stopped' });
    };
    worker.onmessageerror = () => finish({ failure: 'the result could not be passed back' });
    worker.postMessage({ program, args, files, outputs }, files.map((file) => file.data));
  });
}
