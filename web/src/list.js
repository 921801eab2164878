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
    section.append(element('h3', {}, `The first ${lines.length} lines of the listing`));
    section.append(element('pre', { 'data-preview': '', tabindex: '0' }, lines.join('\n')));
    picture.append(section);
  }

  // Wordsift's refusal of a file that is no dictionary: "text" or "program", or null.
  function refusalOf(summary) {
    const refused = summary.errors.find((line) => line.error === 'not_a_dictionary');
    return refused ? refused.found : null;
  }

  // What Wordsift's run made, told from its summary.
  function outcomeOf(result, dictionary, listing, size) {
    if (result.failure !== undefined) return unfinished('Wordsift', result, 'The dictionary');
    if (ranOutOfMemory(result)) return outOfMemory('Wordsift', 'The dictionary');
    const { summary } = result;
    // Only a listing the summary says Wordsift wrote: a file of that name may be the player's own.
    const made = summary.end ? summary.end.listing : 'none';
    const file = made === 'whole' || made === 'partial' ? result.files[listing] : null;
    const error = (...ids) => summary.errors.some((line) => ids.includes(line.error));
    if (result.status === 0 && made === 'whole') {
      const { words, invalid } = summary.end;
      const lines = invalid ?
        [`${plural(invalid, 'record holds', 'records hold')} codes that are not letters: not words, so the ` +
          'listing leaves them out. Wordkiln never writes such records: the file was changed or damaged.'] :
        ['The listing is itself a word list: build it again to get the same dictionary.'];
      return {
        tone: invalid ? 'warn' : 'ok',
        headline: words ? `The listing ${listing} holds all ${plural(words, 'word')} of ${dictionary}.` :
          `The listing ${listing} is empty: ${dictionary} holds no words.`,
        lines,
        offers: [{ name: listing, bytes: file, label: 'Download the listing' }],
      };
    }
    const refused = refusalOf(summary);
    if (refused === 'program') {
      return {
        tone: 'failed',
        headline: `${dictionary} is a program, not a dictionary, so nothing was listed.`,
        lines: ['To make the game load a dictionary, use “Point the game at a dictionary” below.'],
      };
    }
    if (refused) {
      return {
        tone: 'failed',
        headline: `${dictionary} is a text file, not a dictionary, so nothing was listed.`,
        lines: ['To make a dictionary of a word list, use “Build a dictionary” above.'],
      };
    }
    if (error('read_counts')) {
      return {
        tone: 'failed',
        headline: `${dictionary} is not a dictionary: at ${byteCount(size)} it is shorter than any dictionary.`,
        lines: ['Choose the .dct file that Wordkiln made, or the one beside the game.'],
      };
    }
    if (error('seek_words', 'read_words')) {
      return {
        tone: 'failed',
        headline: `${dictionary} is cut short: it ends before all the words its table promises.`,
        lines: ['The partial listing holds the words before the cut. If you have the whole file, list that one.'],
        offers: [{ name: listing, bytes: file && file.length ? file : null, partial: 'the words before the cut.' }],
      };
    }
    return {
      tone: 'failed',
      headline: 'No listing: Wordsift stopped.',
      lines: ['The details below show all it printed.'],
      offers: [{ name: listing, bytes: file && file.length ? file : null,
        partial: 'what Wordsift wrote before it stopped.' }],
    };
  }

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    picture.replaceChildren();
    const file = input.files[0];
    if (!file) {
      showProblem(region, 'Choose a dictionary file, or drop one on the box, first.');
      return;
    }
    if (!usableName(file.name)) {
      unusableName(region, file.name, 'Wordsift');
      return;
    }
    await whileBusy(form, region, 'Wordsift', async () => {
      const data = await readInput(file);
      // Read before the bytes go over to the worker.
      const counts = readCounts(new Uint8Array(data));
      const size = data.byteLength;
      const listing = listingName(file.name);
      const result = await runProgram('Wordsift', ['--', file.name, listing], [{ name: file.name, data }], [listing]);
      showRun(region, 'Wordsift', result, outcomeOf(result, file.name, listing, size));
      if (result.status === 0 && result.summary.end && result.summary.end.listing === 'whole') {
        showPreview(result.files[listing]);
      }
      if (counts && !refusalOf(result.summary)) showGrid(picture, counts, new Map(), `Buckets of ${file.name}`);
    });
  });
})();
