// List a dictionary: a .dct through Wordsift, the first lines shown and the whole listing offered.
'use strict';

(() => {
  const PREVIEW_LINES = 20;
  const form = document.getElementById('list-form');
  const input = document.getElementById('list-file');
  const region = document.getElementById('list-result');
  const picture = document.getElementById('list-picture');
  acceptDrops(input);

  function showPreview(bytes) {
    const text = decoder.decode(bytes.subarray(0, 64 * PREVIEW_LINES));
    const lines = text.split('\n').slice(0, PREVIEW_LINES);
    const section = element('div', { class: 'preview' });
    section.append(element('h4', {}, `The first ${lines.length} lines of the listing`));
    section.append(element('pre', { 'data-preview': '' }, lines.join('\n')));
    picture.append(section);
  }

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    picture.replaceChildren();
    const file = input.files[0];
    if (!file) {
      showProblem(region, 'Choose a dictionary file, or drop one on the box, first.');
      return;
    }
    await whileBusy(form, region, 'Wordsift', async () => {
      const data = await readInput(file);
      // Read before the bytes go over to the worker.
      const counts = readCounts(new Uint8Array(data));
      const listing = outputName(file.name, '.txt');
      const result = await runProgram('Wordsift', [file.name, listing], [{ name: file.name, data }], [listing]);
      showRun(region, 'Wordsift', result, [{ name: listing, label: 'Download the listing' }]);
      if (result.status === 0 && result.files[listing]) showPreview(result.files[listing]);
      if (counts) showGrid(picture, counts, new Map(), `Buckets of ${file.name}`);
    });
  });
})();
