// Shows a run as it happened: its exit status, both streams, and the files it made.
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
  section.append(element('h4', {}, title));
  const shown = bytes.length > STREAM_SHOWN ? bytes.subarray(0, STREAM_SHOWN) : bytes;
  section.append(element('pre', { 'data-stream': stream }, decoder.decode(shown)));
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

// `offers`: [{name, label, partial}] of the files the run may have made. A file
// of a failed run is offered only marked as the partial result that it is, and
// not at all where `partial` is false.
function showRun(region, program, result, offers) {
  clearResult(region);
  const finished = result.failure === undefined;
  const succeeded = finished && result.status === 0;
  let text;
  if (!finished) {
    text = `${program} did not finish: ${result.failure}. ` +
      'A file this large may need more memory than the browser gives the page.';
  } else if (succeeded) {
    text = `${program} succeeded (exit status 0) in ${seconds(result.milliseconds)}.`;
  } else {
    text = `${program} failed (exit status ${result.status}).`;
  }
  region.append(element('p', {
    class: `status ${succeeded ? 'ok' : 'failed'}`,
    'data-status': finished ? String(result.status) : 'none',
  }, text));

  const streams = element('div', { class: 'streams' });
  showStream(region, streams, 'Standard output', 'out', result.out || new Uint8Array());
  showStream(region, streams, 'Standard error', 'err', result.err || new Uint8Array());
  region.append(streams);

  if (!finished) return;
  const list = element('ul', { class: 'downloads' });
  for (const offer of offers) {
    const bytes = result.files[offer.name];
    if (!bytes) continue;
    const item = element('li');
    if (succeeded) {
      item.append(downloadLink(region, offer.name, bytes, `${offer.label} ${offer.name}`),
        ` (${byteCount(bytes.length)})`);
    } else {
      if (bytes.length === 0 || offer.partial === false) continue;
      item.className = 'partial';
      item.append(downloadLink(region, offer.name, bytes, `${offer.name}, partial`),
        `: what the failed run left (exit status ${result.status}, ${byteCount(bytes.length)}); it may be incomplete.`);
    }
    list.append(item);
  }
  if (list.children.length) region.append(list);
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
