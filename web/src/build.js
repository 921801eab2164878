// Build a dictionary: a word list, chosen, dropped or pasted, through Wordkiln.
'use strict';

(() => {
  const form = document.getElementById('build-form');
  const input = document.getElementById('build-file');
  const pasted = document.getElementById('build-text');
  const region = document.getElementById('build-result');
  const picture = document.getElementById('build-picture');
  acceptDrops(input);

  // Lets the player name the download, say for the game's 8.3 names.
  function offerRename(link) {
    const label = element('label', { class: 'rename' }, 'Save as ');
    const field = element('input', { type: 'text', value: link.download, spellcheck: 'false' });
    field.addEventListener('input', () => {
      link.download = field.value || link.getAttribute('data-name');
      link.textContent = `Download ${link.download}`;
    });
    link.setAttribute('data-name', link.download);
    label.append(field);
    link.parentElement.append(' ', label);
  }

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    picture.replaceChildren();
    const file = input.files[0];
    if (!file && pasted.value === '') {
      showProblem(region, 'Choose a word list, drop one on the box, or paste words first.');
      return;
    }
    await whileBusy(form, region, 'Wordkiln', async () => {
      // Words typed or pasted are taken as UTF-8 text with the page's line ends.
      const name = file ? file.name : 'words.txt';
      const data = file ? await readInput(file) : new TextEncoder().encode(pasted.value).buffer;
      const dictionary = outputName(name, '.dct');
      const result = await runProgram('Wordkiln', [name, dictionary], [{ name, data }], [dictionary]);
      showRun(region, 'Wordkiln', result, [{ name: dictionary, label: 'Download' }]);
      const link = region.querySelector('.downloads li:not(.partial) a');
      if (link) offerRename(link);
      // The file is whole once Wordkiln says so, even when a full bucket failed the run.
      const whole = result.files && result.files[dictionary] &&
        decoder.decode(result.out).includes('Encoding complete!');
      const counts = whole && readCounts(result.files[dictionary]);
      if (counts) showGrid(picture, counts, skippedWords(decoder.decode(result.err)), `Buckets of ${dictionary}`);
    });
  });
})();
