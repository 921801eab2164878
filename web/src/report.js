// Shows a run: what it came to in plain words, the files it made, and the program's own messages.
'use strict';

// More than this of a stream is offered as a file rather than shown.
const STREAM_SHOWN = 64 * 1024;
const decoder = new TextDecoder('utf-8');

function element(tag, attributes = {}, text = '') {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
  if (text) node.textContent = text;
  return node;
}

// A name or word as the page's sentences show it: a line end or another
// control character is written as \n or \xNN, so the sentence stays whole.
function shownText(text) {
  const named = { '\n': '\\n', '\r': '\\r', '\t': '\\t' };
  return String(text).replace(/[\u0000-\u001f\u007f-\u009f\u2028\u2029]/g, (c) => {
    const code = c.charCodeAt(0);
    return named[c] || (code > 0xff ? `\\u${code.toString(16).toUpperCase()}` :
      `\\x${code.toString(16).toUpperCase().padStart(2, '0')}`);
  });
}

function byteCount(size) {
  return `${size.toLocaleString('en')} byte${size === 1 ? '' : 's'}`;
}

function seconds(milliseconds) {
  return milliseconds < 1000 ? `${Math.max(1, Math.round(milliseconds))} ms` : `${(milliseconds / 1000).toFixed(2)} s`;
}

// Blob URLs live as long as the result that offers them.
const offered = new WeakMap();
function clearResult(region) {
  for (const url of offered.get(region) || []) URL.revokeObjectURL(url);
  offered.set(region, []);
  region.replaceChildren();
}

function downloadLink(region, name, bytes, text) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  offered.get(region).push(url);
  return element('a', { href: url, download: name }, text);
}

function showStream(region, list, title, stream, bytes) {
  const section = element('div', { class: 'stream' });
  section.append(element('h3', {}, title));
  const shown = bytes.length > STREAM_SHOWN ? bytes.subarray(0, STREAM_SHOWN) : bytes;
  // In the tab order, so that a long box can be scrolled from the keyboard.
  section.append(element('pre', { 'data-stream': stream, tabindex: '0' }, decoder.decode(shown)));
  if (shown !== bytes) {
    const note = element('p', { class: 'note' }, `The first ${byteCount(shown.length)} of ${byteCount(bytes.length)}. `);
    note.append(downloadLink(region, `${stream === 'out' ? 'output' : 'errors'}.txt`, bytes, 'Download all of it'));
    section.append(note);
  }
  list.append(section);
}

// A message of the page itself, when there is nothing to run.
function showProblem(region, text) {
  clearResult(region);
  region.append(element('p', { class: 'status failed', 'data-status': 'none', role: 'alert' }, shownText(text)));
}

// As a run starts: its task's last result goes, and so does every other
// task's failure, which no longer says what the page holds now. Another
// task's result that offers files stays, for the files.
function clearForRun(region) {
  clearResult(region);
  for (const other of document.querySelectorAll('.result')) {
    if (other !== region && other.querySelector('.status.failed')) clearResult(other);
  }
}

// Lets the player name a download, say for the game's 8.3 names.
function offerRename(link, onName) {
  const label = element('label', { class: 'rename' }, 'Save as ');
  const field = element('input', { type: 'text', value: link.download, spellcheck: 'false' });
  const offered = link.download;
  field.addEventListener('input', () => {
    link.download = field.value || offered;
    link.textContent = `Download ${shownText(link.download)}`;
    if (onName) onName(link.download);
  });
  label.append(field);
  link.parentElement.append(' ', label);
}

// What a run came to, in the player's words; the task says it, showRun shows it.
// {tone: 'ok' | 'warn' | 'failed', headline, lines: [text or {text, action:
// {label, className, run}}], offers: [{name, bytes, label, onName} or {name,
// bytes, partial: note}]}: a partial file is what a run that made no usable
// file left, and is only ever offered marked so, with a note of what it
// holds. `onName` adds "Save as" and hears each name; an action is a button
// under its line that runs the task again, otherwise.
function showRun(region, program, result, outcome) {
  clearResult(region);
  region.append(element('p', { class: `status ${outcome.tone}`, 'data-status': statusOf(result) },
    shownText(outcome.headline)));
  for (const line of outcome.lines || []) {
    region.append(element('p', { class: 'explain' }, shownText(line.text === undefined ? line : line.text)));
    if (!line.action) continue;
    const button = element('button', { type: 'button', class: `secondary ${line.action.className}` },
      line.action.label);
    button.addEventListener('click', line.action.run);
    region.append(element('p', { class: 'again' }));
    region.lastChild.append(button);
  }

  const list = element('ul', { class: 'downloads' });
  for (const offer of outcome.offers || []) {
    if (!offer.bytes) continue;
    const item = element('li');
    list.append(item);
    if (offer.partial) {
      item.className = 'partial';
      item.append(downloadLink(region, offer.name, offer.bytes, `${shownText(offer.name)}, partial`),
        ` (${byteCount(offer.bytes.length)}): ${offer.partial}`);
    } else {
      const link = downloadLink(region, offer.name, offer.bytes, `${offer.label} ${shownText(offer.name)}`);
      item.append(link, ` (${byteCount(offer.bytes.length)})`);
      if (offer.onName) offerRename(link, offer.onName);
    }
  }
  if (list.children.length) region.append(list);

  // The program's own words, as it printed them; open when the run failed.
  const details = element('details', { class: 'run' });
  details.open = result.failure !== undefined || result.status !== 0;
  let summary = `What ${program} printed`;
  if (result.failure === undefined) summary += ` (exit status ${result.status}, in ${seconds(result.milliseconds)})`;
  details.append(element('summary', {}, summary));
  const streams = element('div', { class: 'streams' });
  showStream(region, streams, 'Output (standard output)', 'out', result.out || new Uint8Array());
  showStream(region, streams, 'Messages (standard error)', 'err', result.err || new Uint8Array());
  details.append(streams);
  region.append(details);
}

function statusOf(result) {
  return result.failure === undefined ? String(result.status) : 'none';
}

// The page's words for a run that wanted more memory than the browser gives
// the page: `file` is what was too large ("The word list").
function outOfMemory(program, file) {
  return {
    tone: 'failed',
    headline: `${file} is too large for the memory this browser gives the page: ${program} ran out of memory, ` +
      'and nothing was made.',
    lines: ['Try a smaller file, another browser, or the program itself on a computer, which may use all the ' +
      'memory the computer has. The details below show what it printed.'],
  };
}

// Whether a run ended for want of memory: the program said so in its
// summary, or the browser refused the runtime memory (the worker tells).
function ranOutOfMemory(result) {
  if (result.failure !== undefined) return result.memory === true;
  return result.summary.errors.some((line) => line.error === 'out_of_memory');
}

// The outcome of a run that did not finish. `failure` is the runtime's word
// on the stop, not the program's.
function unfinished(program, result, file = 'The file') {
  if (ranOutOfMemory(result)) return outOfMemory(program, file);
  return {
    tone: 'failed',
    headline: `${program} stopped before it finished: ${result.failure}.`,
    lines: ['Nothing was made. The details below show what the program printed until then.'],
  };
}

// The lines of a stream, as text.
function textOf(bytes) {
  return decoder.decode(bytes || new Uint8Array());
}

function plural(count, word, words = `${word}s`) {
  return `${count.toLocaleString('en')} ${count === 1 ? word : words}`;
}

// Runs a step with its busy line told; a problem on the way, such as a file
// too large to read, is shown in place of a result.
async function busyWhile(busy, region, program, work) {
  busy.textContent = `Running ${program}…`;
  clearForRun(region);
  try {
    await work();
  } catch (error) {
    showProblem(region, error.message);
  } finally {
    busy.textContent = '';
  }
}

// A task's run, its button off meanwhile. The busy line is a status region
// that is always there, so screen readers tell the change.
async function whileBusy(form, region, program, work) {
  const button = form.querySelector('button[type=submit]');
  button.disabled = true;
  try {
    await busyWhile(form.querySelector('.busy'), region, program, work);
  } finally {
    button.disabled = false;
  }
}
