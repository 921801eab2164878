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
  region.append(element('p', { class: 'status failed', 'data-status': 'none', role: 'alert' }, text));
}

// Lets the player name a download, say for the game's 8.3 names.
function offerRename(link, onName) {
  const label = element('label', { class: 'rename' }, 'Save as ');
  const field = element('input', { type: 'text', value: link.download, spellcheck: 'false' });
  const offered = link.download;
  field.addEventListener('input', () => {
    link.download = field.value || offered;
    link.textContent = `Download ${link.download}`;
    if (onName) onName(link.download);
  });
  label.append(field);
  link.parentElement.append(' ', label);
}

// What a run came to, in the player's words; the task says it, showRun shows it.
// {tone: 'ok' | 'warn' | 'failed', headline, lines: [text], offers: [{name,
// bytes, label, onName} or {name, bytes, partial: note}]}: a partial file is
// what a run that made no usable file left, and is only ever offered marked
// so, with a note of what it holds. `onName` adds "Save as" and hears each name.
function showRun(region, program, result, outcome) {
  clearResult(region);
  region.append(element('p', { class: `status ${outcome.tone}`, 'data-status': statusOf(result) },
    outcome.headline));
  for (const line of outcome.lines || []) region.append(element('p', { class: 'explain' }, line));

  const list = element('ul', { class: 'downloads' });
  for (const offer of outcome.offers || []) {
    if (!offer.bytes) continue;
    const item = element('li');
    list.append(item);
    if (offer.partial) {
      item.className = 'partial';
      item.append(downloadLink(region, offer.name, offer.bytes, `${offer.name}, partial`),
        ` (${byteCount(offer.bytes.length)}): ${offer.partial}`);
    } else {
      const link = downloadLink(region, offer.name, offer.bytes, `${offer.label} ${offer.name}`);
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

// The outcome of a run that did not finish; only a want of memory is blamed
// on the size. `failure` is the runtime's word on the stop, not the program's.
function unfinished(program, result) {
  const memory = /memory|enlarge|OOM|allocation/i.test(result.failure);
  return {
    tone: 'failed',
    headline: `${program} stopped before it finished: ${result.failure}.`,
    lines: [memory ?
      'The file may be too large for the memory this browser gives the page. Try a smaller list, another ' +
        'browser, or the program itself on a computer.' :
      'Nothing was made. The details below show what the program printed until then.'],
  };
}

// The lines of a stream, as text.
function textOf(bytes) {
  return decoder.decode(bytes || new Uint8Array());
}

function plural(count, word, words = `${word}s`) {
  return `${count.toLocaleString('en')} ${count === 1 ? word : words}`;
}

// Runs a task's work with the task marked busy; a problem on the way, such
// as a file too large to read, is shown in place of a result.
async function whileBusy(form, region, program, work) {
  const button = form.querySelector('button[type=submit]');
  // A status region that is always there, so screen readers tell the change.
  const busy = form.querySelector('.busy');
  button.disabled = true;
  busy.textContent = `Running ${program}…`;
  try {
    await work();
  } catch (error) {
    showProblem(region, error.message);
  } finally {
    button.disabled = false;
    busy.textContent = '';
  }
}
