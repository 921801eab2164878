// Build a dictionary: a word list, chosen, dropped or pasted, through Wordkiln.
'use strict';

(() => {
  const form = document.getElementById('build-form');
  const input = document.getElementById('build-file');
  const pasted = document.getElementById('build-text');
  const region = document.getElementById('build-result');
  const picture = document.getElementById('build-picture');
  acceptDrops(input);
  // The buckets named when there are many full ones; the grid shows them all.
  const NAMED_BUCKETS = 8;

  function bucketsLeftOut(skipped) {
    const named = [...skipped].slice(0, NAMED_BUCKETS).map(([bucket, count]) => {
      const [length, letter] = bucket.split(':');
      return `${length} letters starting with ${letter} (${count.toLocaleString('en')})`;
    });
    if (skipped.size > NAMED_BUCKETS) named.push(`${skipped.size - NAMED_BUCKETS} more, marked ! in the grid`);
    return named.join(', ');
  }

  // What Wordkiln's run made, told from its file and its messages.
  function outcomeOf(result, dictionary, counts) {
    if (result.failure !== undefined) return unfinished('Wordkiln', result);
    const file = result.files[dictionary];
    const err = textOf(result.err);
    const offer = { name: dictionary, bytes: file, label: 'Download', onName: suggestDictionaryName };
    if (counts) {
      const words = counts.flat().reduce((sum, count) => sum + count, 0);
      const skipped = skippedWords(err);
      if (result.status === 0) {
        return {
          tone: 'ok',
          headline: words ?
            `The dictionary ${dictionary} is ready, with all ${plural(words, 'word')} of the list.` :
            `The dictionary ${dictionary} is written, but it holds no words: the list has no word of 2 to ` +
              '15 letters that starts with a letter.',
          lines: ['Save it in the game\'s folder, then point the game at it below.'],
          offers: [offer],
        };
      }
      if (skipped.size) {
        const left = [...skipped.values()].reduce((sum, count) => sum + count, 0);
        return {
          tone: 'warn',
          headline: `The dictionary ${dictionary} is complete and works as it is, with ${plural(words, 'word')}; ` +
            `${plural(left, 'word')} of the list did not fit and ${left === 1 ? 'was' : 'were'} left out.`,
          lines: [
            `The game holds at most ${BUCKET_LIMIT} words of one length and first letter. The list had more ` +
              `for ${skipped.size === 1 ? 'one of them' : `${skipped.size} of them`}, so Wordkiln kept the ` +
              `first ${BUCKET_LIMIT} of each, in the list's order, and left out the rest: ` +
              `${bucketsLeftOut(skipped)}.`,
            'To choose which words stay, shorten those parts of the list, or order them so that the words ' +
              'you want come first.',
          ],
          offers: [offer],
        };
      }
    }
    // No usable dictionary: say why, and offer what was written only as partial.
    const unpacked = /^Could not pack word (.*)$/m.exec(err);
    const first = err.split('\n').find((line) => line !== '');
    const partial = { name: `${dictionary}.incomplete`, bytes: file && file.length ? file : null,
      partial: 'what was written before Wordkiln stopped, only to look at: the game cannot use it.' };
    if (unpacked) {
      return {
        tone: 'failed',
        headline: `No usable dictionary: the word “${unpacked[1]}” holds a character that is not a letter.`,
        lines: ['Every word of 2 to 15 characters that starts with a letter must be letters A to Z only ' +
          '(no apostrophe, hyphen, digit or tab). Remove or change that word, and build again.'],
        offers: [partial],
      };
    }
    return {
      tone: 'failed',
      headline: `No usable dictionary: Wordkiln stopped${first ? ` with “${first}”` : ''}.`,
      lines: ['The details below show all it printed.'],
      offers: [partial],
    };
  }

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    picture.replaceChildren();
    const file = input.files[0];
    if (!file && pasted.value === '') {
      showProblem(region, 'Choose a word list, drop one on the box, or paste words first.');
      return;
    }
    // Words typed or pasted are taken as UTF-8 text with the page's line ends.
    const name = file ? file.name : 'words.txt';
    if (!usableName(name)) {
      unusableName(region, name, 'Wordkiln');
      return;
    }
    await whileBusy(form, region, 'Wordkiln', async () => {
      const data = file ? await readInput(file) : new TextEncoder().encode(pasted.value).buffer;
      const dictionary = dictionaryName(name);
      const result = await runProgram('Wordkiln', [name, dictionary], [{ name, data }], [dictionary]);
      // The file is whole once Wordkiln says so, even when a full bucket failed the run.
      const whole = result.files && result.files[dictionary] && textOf(result.out).includes('Encoding complete!');
      const counts = whole ? readCounts(result.files[dictionary]) : null;
      const outcome = outcomeOf(result, dictionary, counts);
      showRun(region, 'Wordkiln', result, outcome);
      if (outcome.tone !== 'failed') suggestDictionaryName(dictionary);
      if (counts) showGrid(picture, counts, skippedWords(textOf(result.err)), `Buckets of ${dictionary}`);
    });
  });
})();
