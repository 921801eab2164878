// Runs one program in a fresh instance: files in, both streams and exit status out.
'use strict';

const FACTORIES = {
  Wordkiln: WordkilnModule,
  Wordsift: WordsiftModule,
  wordhook: wordhookModule,
};

// Collects a stream byte by byte, as the program writes it.
class ByteSink {
  constructor() {
    this.bytes = new Uint8Array(4096);
    this.length = 0;
  }
  push(byte) {
    if (this.length === this.bytes.length) {
      const larger = new Uint8Array(this.bytes.length * 2);
      larger.set(this.bytes);
      this.bytes = larger;
    }
    // The stdio devices hand over signed bytes.
    this.bytes[this.length++] = byte & 0xff;
  }
  take() {
    return this.bytes.slice(0, this.length);
  }
}

// Whether the runtime's or the browser's word on a stop tells of memory it
// could not have (the runtime's "Cannot enlarge memory", "OOM"; an array
// buffer the browser could not allocate).
function forWantOfMemory(reason) {
  return /memory|allocat|enlarge|\bOOM\b/i.test(reason);
}

async function run({ program, args, files, outputs }) {
  const out = new ByteSink();
  const err = new ByteSink();
  let aborted = '';
  const instance = await FACTORIES[program]({
    thisProgram: program,
    stdout: (byte) => out.push(byte),
    stderr: (byte) => err.push(byte),
    print: () => {},
    printErr: () => {},
    onAbort: (what) => {
      aborted = String(what || 'aborted');
    },
  });
  const fs = instance.FS;
  // A folder of its own, so no file name meets the runtime's own folders.
  fs.mkdir('/files');
  fs.chdir('/files');
  const started = performance.now();
  let status;
  try {
    for (const file of files) fs.writeFile(file.name, new Uint8Array(file.data), { canOwn: true });
    status = instance.callMain(args);
  } catch (error) {
    const reason = aborted || String(error && error.message ? error.message : error);
    return { failure: reason, memory: forWantOfMemory(reason), out: out.take(), err: err.take() };
  }
  const milliseconds = performance.now() - started;
  const produced = {};
  for (const name of outputs) {
    try {
      produced[name] = fs.readFile(name);
    } catch (missing) {
      // The program did not make it: nothing to offer.
    }
  }
  return { status, out: out.take(), err: err.take(), files: produced, milliseconds };
}

self.onmessage = (event) => {
  run(event.data).then(
    (result) => {
      const transfer = [result.out.buffer, result.err.buffer];
      for (const bytes of Object.values(result.files || {})) transfer.push(bytes.buffer);
      self.postMessage(result, transfer);
    },
    (error) => {
      const reason = String(error && error.message ? error.message : error);
      self.postMessage({ failure: reason, memory: forWantOfMemory(reason) });
    },
  );
};
