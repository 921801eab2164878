// Build a dictionary: a word list, chosen, dropped or pasted, through Wordkiln;
// fitted into the game unless the player turns that off.
'use strict';

(() => {
  const form = document.getElementById('build-form');
  const input = document.getElementById('build-file');
  const pasted = document.getElementById('build-text');
  const region = document.getElementById('build-result');
  const picture = document.getElementById('build-picture');
  const fitBox = document.getElementById('build-fit');
  const englishBox = document.getElementById('build-english');
  const rankInput = document.getElementById('build-ranks');
  const rankChosen = document.getElementById('build-rank-chosen');
  const rankList = document.getElementById('build-rank-list');
  const rankClear = document.getElementById('build-ranks-clear');
  acceptDrops(input);
  acceptDrops(rankInput);

  // The rank files in the order chosen: each choice adds to the end. The
  // control holds them all, so that it says what the list under it shows.
  const ranks = [];
  function showRanks() {
    rankList.replaceChildren(...ranks.map((file) => element('li', {}, `${file.name} (${byteCount(file.size)})`)));
    rankChosen.hidden = ranks.length === 0;
    const all = new DataTransfer();
    for (const file of ranks) all.items.add(file);
    rankInput.files = all.files;
  }
  rankInput.addEventListener('change', () => {
    // The files of this choice, in place of those the control held (or, from
    // some test drivers, after them): a file already listed stays in its place.
    const listed = (file) => ranks.some((rank) => rank.name === file.name && rank.size === file.size &&
      rank.lastModified === file.lastModified);
    ranks.push(...[...rankInput.files].filter((file) => !listed(file)));
    showRanks();
  });
  rankClear.addEventListener('click', () => {
    ranks.length = 0;
    showRanks();
    // The button is gone: the focus goes where the next choice is made.
    rankInput.focus();
  });
  // Rank files only say which words a fitting keeps.
  const showFitting = () => {
    rankInput.disabled = !fitBox.checked;
    englishBox.disabled = !fitBox.checked;
    rankClear.disabled = !fitBox.checked;
  };
  fitBox.addEventListener('change', showFitting);
  showFitting();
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

  // Wordkiln's summary of a fitting, or null when it printed none.
  function fitSummary(err, rankNames) {
    const written = /^Words written: (\d+)$/m.exec(err);
    const left = new RegExp('^Words left out: (\\d+) for full buckets, (\\d+) not letters only, ' +
      '(\\d+) duplicates, (\\d+) longer than 15 letters$', 'm').exec(err);
    if (!written || !left) return null;
    const [full, notLetters, duplicates, tooLong] = left.slice(1).map(Number);
    // By the names given: a name may hold a line feed.
    const matched = rankNames.map((file) => {
      const name = file.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
      const match = new RegExp(`^Rank file ${name}: (\\d+) of its (\\d+) words matched a word of the list$`, 'm')
        .exec(err);
      return match && { file, matched: Number(match[1]), words: Number(match[2]) };
    }).filter((rank) => rank);
    const english = /^The common English words: (\d+) of its \d+ words matched a word of the list$/m.exec(err);
    return { written: Number(written[1]), full, notLetters, duplicates, tooLong, matched,
      english: english ? Number(english[1]) : null, left: full + notLetters + duplicates + tooLong };
  }

  // The first word of each cause, from the file of the words left out (which
  // holds them by cause, in the summary's order), to show what was meant.
  function examplesOf(summary, leftOutFile) {
    const words = textOf(leftOutFile).split('\n');
    let at = summary.full;
    const first = (count) => {
      const word = count ? words[at] : undefined;
      at += count;
      return word;
    };
    const notLetters = first(summary.notLetters);
    const duplicates = first(summary.duplicates);
    return { notLetters, duplicates, tooLong: first(summary.tooLong) };
  }

  const example = (word) => (word ? `, such as “${word}”` : '');

  // What a fitting made, told from its file and its summary.
  function fittedOutcome(result, dictionary, leftOut, counts, rankNames) {
    if (result.failure !== undefined) return unfinished('Wordkiln', result);
    const err = textOf(result.err);
    const summary = fitSummary(err, rankNames);
    const file = result.files[dictionary];
    const [program] = warningsOf(err).filter((line) => / is a program, not a word list: /.test(line));
    if (program) {
      return { tone: 'failed', headline: `${program} No dictionary is offered.` };
    }
    if (counts && summary) {
      const offers = [{ name: dictionary, bytes: file, label: 'Download', onName: suggestDictionaryName }];
      const lines = [];
      let tone = result.status === 0 ? 'ok' : 'warn';
      let headline;
      if (!summary.written) {
        const [cause] = warningsOf(err, 'the dictionary holds no words: ');
        tone = 'warn';
        headline = `The dictionary ${dictionary} is written, but it holds no words` +
          (cause ? `: ${cause.slice('the dictionary holds no words: '.length)}` : '.');
      } else if (!summary.left) {
        headline = `The dictionary ${dictionary} is ready, with all ${plural(summary.written, 'word')} of the list.`;
      } else {
        headline = `The dictionary ${dictionary} is ready, with ${plural(summary.written, 'word')}; ` +
          `${plural(summary.left, 'word')} of the list ${summary.left === 1 ? 'was' : 'were'} left out so that it ` +
          'fits the game.';
      }
      if (summary.left) {
        const seen = examplesOf(summary, result.files[leftOut]);
        const causes = [];
        const full = fullBuckets(err);
        if (summary.full) {
          causes.push(`${plural(summary.full, 'word')} beyond the game's ${BUCKET_LIMIT} of one length and first ` +
            `letter, in ${full.size === 1 ? 'one bucket' : `${full.size} buckets`}: ${bucketsLeftOut(full)}`);
        }
        if (summary.notLetters) {
          causes.push(`${plural(summary.notLetters, 'word')} that ${summary.notLetters === 1 ? 'is' : 'are'} not ` +
            `letters A to Z only${example(seen.notLetters)}`);
        }
        if (summary.duplicates) {
          causes.push(`${plural(summary.duplicates, 'word')} already in the list (in any mix of capitals)` +
            example(seen.duplicates));
        }
        if (summary.tooLong) {
          causes.push(`${plural(summary.tooLong, 'word')} longer than 15 letters${example(seen.tooLong)}`);
        }
        lines.push(`Left out: ${causes.join('; ')}.`);
        if (summary.full) {
          lines.push(rankNames.length ?
            `Each full bucket kept its ${BUCKET_LIMIT} best words: as ${rankNames.join(', then ')} ` +
              'rank them, then in the list\'s order.' :
            `Each full bucket kept its first ${BUCKET_LIMIT} words in the list's order. To keep the best words ` +
              'instead, add a rank file, such as a frequency list, and build again.');
        }
        offers.push({ name: leftOut, bytes: result.files[leftOut], label: 'Download the words left out,' });
      }
      if (summary.english === 0) {
        tone = 'warn';
        lines.push('None of the list\'s words is a common English word, so they decided nothing: if the list is ' +
          'in another language, turn off “Keep the most common English words first”.');
      } else if (summary.english !== null) {
        // Run first, they rank above every other word, and no bucket has 2000 of them: all stay.
        lines.push(`${plural(summary.english, 'word')} of the list ${summary.english === 1 ? 'is a' : 'are'} ` +
          `common English word${summary.english === 1 ? '' : 's'}, all kept.`);
      }
      for (const rank of summary.matched) {
        if (rank.matched) {
          lines.push(`The rank file ${rank.file} knew ${plural(rank.matched, 'word')} of the list (of its ` +
            `${plural(rank.words, 'word')}).`);
        } else {
          tone = 'warn';
          lines.push(`The rank file ${rank.file} knew no word of the list, so it decided nothing: is it the ` +
            'right file, in the language of the list?');
        }
      }
      if (result.status !== 0) {
        const problem = /^Error (opening|writing) dropped-words file: (.*)$/m.exec(err);
        lines.push(`The dictionary works as it is, but the file of the words left out could not be made` +
          `${problem ? ` (${problem[2]})` : ''}.`);
        offers.splice(1);
      }
      if (summary.written) lines.push('Save the dictionary in the game\'s folder, then point the game at it below.');
      return { tone, headline, lines, offers };
    }
    const partial = { name: `${dictionary}.incomplete`, bytes: file && file.length ? file : null,
      partial: 'what was written before Wordkiln stopped, only to look at: the game cannot use it.' };
    const badRank = /^Rank file (.*), line (\d+): neither a word nor a word and a number$/m.exec(err);
    if (badRank) {
      return {
        tone: 'failed',
        headline: `No dictionary: line ${badRank[2]} of the rank file ${badRank[1]} is neither a word nor a word ` +
          'and a number.',
        lines: ['A rank file holds one word a line, best first, or a word and a number on each line, higher ' +
          'better (such as “the 56271872”). Choose another file, or clear the rank files, and build again.'],
        offers: [partial],
      };
    }
    const first = err.split('\n').find((line) => line !== '');
    return {
      tone: 'failed',
      headline: `No usable dictionary: Wordkiln stopped${first ? ` with “${first}”` : ''}.`,
      lines: ['The details below show all it printed.'],
      offers: [partial],
    };
  }

  // A name that two of the run's files would share, or null.
  function sharedName(names) {
    const seen = new Set();
    for (const name of names) {
      if (seen.has(name)) return name;
      seen.add(name);
    }
    return null;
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
    const fit = fitBox.checked;
    const english = fit && englishBox.checked;
    const rankFiles = fit ? [...ranks] : [];
    const rankNames = rankFiles.map((rank) => rank.name);
    const unusable = rankNames.find((rank) => !usableName(rank));
    if (unusable !== undefined) {
      unusableName(region, unusable, 'Wordkiln');
      return;
    }
    const dictionary = dictionaryName(name);
    const leftOut = `${stemOf(name)}-left-out.txt`;
    // The programs see the files under their own names, in one folder.
    const shared = fit && sharedName([name, dictionary, leftOut, ...rankNames]);
    if (shared) {
      showProblem(region, `Two of the files would both be named “${shared}”: the word list, the rank files, ` +
        `the dictionary ${dictionary} and the words left out, ${leftOut}, need names of their own. Rename a ` +
        'file and choose it again (to choose the rank files again, clear them first).');
      return;
    }
    await whileBusy(form, region, 'Wordkiln', async () => {
      const data = file ? await readInput(file) : new TextEncoder().encode(pasted.value).buffer;
      const inputs = [{ name, data }];
      for (const rank of rankFiles) inputs.push({ name: rank.name, data: await readInput(rank) });
      // With `--name=value` and `--`, no file name is taken for an option.
      const args = fit ?
        ['--fit', ...(english ? ['--english'] : []), ...rankNames.map((rank) => `--rank=${rank}`),
          `--dropped=${leftOut}`, '--', name, dictionary] :
        ['--', name, dictionary];
      const result = await runProgram('Wordkiln', args, inputs, fit ? [dictionary, leftOut] : [dictionary]);
      // The file is whole once Wordkiln says so, even when a full bucket failed the run.
      const whole = result.files && result.files[dictionary] && textOf(result.out).includes('Encoding complete!');
      const counts = whole ? readCounts(result.files[dictionary]) : null;
      const sources = english ? ['the most common English words', ...rankNames] : rankNames;
      const outcome = fit ? fittedOutcome(result, dictionary, leftOut, counts, sources) :
        outcomeOf(result, dictionary, counts);
      const reason = dictionaryNameReason(name, dictionary);
      if (reason && outcome.tone !== 'failed') outcome.lines.push(reason);
      showRun(region, 'Wordkiln', result, outcome);
      if (outcome.tone !== 'failed') suggestDictionaryName(dictionary);
      const err = textOf(result.err);
      if (counts) {
        showGrid(picture, counts, fit ? fullBuckets(err) : skippedWords(err), `Buckets of ${dictionary}`, fit);
      }
    });
  });
})();
