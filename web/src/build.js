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
  const letterChoices = [...form.querySelectorAll('input[name=build-letters]')];
  acceptDrops(input);
  acceptDrops(rankInput);

  // The rank files in the order chosen: each choice adds to the end. The
  // control holds them all, so that it says what the list under it shows.
  const ranks = [];
  function showRanks() {
    rankList.replaceChildren(...ranks.map((file) => element('li', {}, `${shownText(file.name)} (${byteCount(file.size)})`)));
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
  // Rank files and the letters' rule only say what a fitting keeps.
  const showFitting = () => {
    rankInput.disabled = !fitBox.checked;
    englishBox.disabled = !fitBox.checked;
    rankClear.disabled = !fitBox.checked;
    for (const choice of letterChoices) choice.disabled = !fitBox.checked;
  };
  fitBox.addEventListener('change', showFitting);
  showFitting();
  // The buckets named when there are many full ones; the grid shows them all.
  const NAMED_BUCKETS = 8;

  function namedBuckets(left) {
    const named = [...left].slice(0, NAMED_BUCKETS).map(([bucket, count]) => {
      const [length, letter] = bucket.split(':');
      return `${length} letters starting with ${letter} (${count.toLocaleString('en')})`;
    });
    if (left.size > NAMED_BUCKETS) named.push(`${left.size - NAMED_BUCKETS} more, marked ! in the grid`);
    return named.join(', ');
  }

  const sum = (numbers) => numbers.reduce((total, number) => total + number, 0);

  // What Wordkiln's run made, as it was run with fitting off.
  function outcomeOf(result, dictionary, counts) {
    if (result.failure !== undefined) return unfinished('Wordkiln', result, 'The word list');
    if (ranOutOfMemory(result)) return outOfMemory('Wordkiln', 'The word list');
    const { summary } = result;
    const offer = { name: dictionary, bytes: result.files[dictionary], label: 'Download',
      onName: suggestDictionaryName };
    if (counts) {
      const words = summary.end.words;
      const left = bucketsLeftOut(summary);
      if (result.status === 0) {
        return {
          tone: words ? 'ok' : 'warn',
          headline: words ?
            `The dictionary ${dictionary} is ready, with all ${plural(words, 'word')} of the list.` :
            `The dictionary ${dictionary} is written, but it holds no words${noWordsCause(summary)}`,
          lines: ['Save it in the game\'s folder, then point the game at it below.'],
          offers: [offer],
        };
      }
      if (left.size) {
        const lost = sum([...left.values()]);
        return {
          tone: 'warn',
          headline: `The dictionary ${dictionary} is complete and works as it is, with ${plural(words, 'word')}; ` +
            `${plural(lost, 'word')} of the list did not fit and ${lost === 1 ? 'was' : 'were'} left out.`,
          lines: [
            `The game holds at most ${BUCKET_LIMIT} words of one length and first letter. The list had more ` +
              `for ${left.size === 1 ? 'one of them' : `${left.size} of them`}, so Wordkiln kept the ` +
              `first ${BUCKET_LIMIT} of each, in the list's order, and left out the rest: ` +
              `${namedBuckets(left)}.`,
            'To choose which words stay, shorten those parts of the list, or order them so that the words ' +
              'you want come first.',
          ],
          offers: [offer],
        };
      }
    }
    return failedOutcome(result, dictionary);
  }

  // Why Wordkiln stopped, in the player's words, by the summary's error;
  // what it wrote is offered only as partial, and only when its summary says
  // it wrote one: a file of that name may be the player's own.
  function failedOutcome(result, dictionary) {
    const { errors, end } = result.summary;
    const error = (id) => errors.find((line) => line.error === id);
    const file = end && end.dictionary === 'partial' ? result.files[dictionary] : null;
    const partial = { name: `${dictionary}.incomplete`, bytes: file && file.length ? file : null,
      partial: 'what was written before Wordkiln stopped, only to look at: the game cannot use it.' };
    const unpacked = error('unpackable');
    if (unpacked) {
      return {
        tone: 'failed',
        headline: `No usable dictionary: the word “${unpacked.word}” holds a character that is not a letter.`,
        lines: ['Every word of 2 to 15 characters that starts with a letter must be letters A to Z only ' +
          '(no apostrophe, hyphen, digit or tab). Remove or change that word, and build again.'],
        offers: [partial],
      };
    }
    const rankLine = error('rank_line');
    if (rankLine) {
      const problem = rankLine.problem === 'number_too_large' ? 'holds a number too large to rank by' :
        'is neither a word nor a word and a number';
      return {
        tone: 'failed',
        headline: `No dictionary: line ${rankLine.line} of the rank file ${rankLine.path} ${problem}.`,
        lines: ['A rank file holds one word a line, best first, or a word and a number on each line, higher ' +
          'better (such as “the 56271872”). Choose another file, or clear the rank files, and build again.'],
        offers: [partial],
      };
    }
    const why = errors.map(errorWords).find((words) => words);
    return {
      tone: 'failed',
      headline: `No usable dictionary: Wordkiln stopped${why ? `: ${why}` : ''}.`,
      lines: ['The details below show all it printed.'],
      offers: [partial],
    };
  }

  // The player's words for an error the page has no advice for, or null.
  function errorWords(line) {
    const reason = line.reason ? ` (${line.reason})` : '';
    switch (line.error) {
      case 'open_input': case 'read_input': return `the word list could not be read${reason}`;
      case 'open_rank': case 'read_rank': return `the rank file ${line.path} could not be read${reason}`;
      case 'open_output': case 'write_output': case 'write_counts': case 'seek_words': case 'write_words':
        return `the dictionary could not be written${reason}`;
      default: return null;
    }
  }

  // The first word of each cause, from the file of the words left out (which
  // holds them by cause, in the summary's order), to show what was meant.
  function examplesOf(left, leftOutFile) {
    const words = textOf(leftOutFile).split('\n');
    let at = left.full_bucket;
    const first = (count) => {
      const word = count ? words[at] : undefined;
      at += count;
      return word;
    };
    const notLetters = first(left.not_letters);
    const duplicates = first(left.duplicate);
    const tooLong = first(left.too_long);
    return { notLetters, duplicates, tooLong, names: first(left.names) };
  }

  const example = (word) => (word ? `, such as “${word}”` : '');

  // Why a dictionary holds no words, from the run's warning.
  function noWordsCause(summary) {
    const warning = summary.warnings.find((line) => line.warning === 'no_words') || {};
    if (warning.cause === 'separator') {
      return `: the list separates its words with ${warning.separator}, but only spaces and line ends separate ` +
        'words, so each word ran into the next. Put each word on a line of its own and build again.';
    }
    if (warning.cause === 'all_left_out') {
      const causes = [];
      if (warning.not_letters) causes.push(`${plural(warning.not_letters, 'word')} not letters A to Z only`);
      if (warning.too_long) causes.push(`${plural(warning.too_long, 'word')} longer than 15 letters`);
      return `: every word of the list was left out${causes.length ? ` (${causes.join(', ')})` : ''}.`;
    }
    return ': the list has no word of 2 to 15 letters A to Z.';
  }

  // A source of the ranking as the player chose it.
  const sourceName = (source) => (source.english ? 'the most common English words' : source.name);

  // How a rule writes letters beyond A to Z, in the player's words.
  const RULE_WORDS = {
    fold: 'their marks dropped, as French or Spanish players write them (É as E, Ç as C, Ñ as N), ß as SS, ' +
      'Œ as OE',
    german: 'as German players write them, Ä, Ö, Ü as AE, OE, UE and ß as SS, other letters with their ' +
      'marks dropped (É as E)',
  };

  // What the rule made of the words with letters beyond A to Z.
  function spelledLines(summary) {
    const lines = [];
    for (const spelled of summary.of('spelled')) {
      if (!spelled.words) continue;
      let line = `${plural(spelled.words, 'word')} with letters beyond A to Z ` +
        `${spelled.words === 1 ? 'was' : 'were'} written in the game's A to Z: ${RULE_WORDS[spelled.rule] ||
          'as the rule chosen writes them'}.`;
      const after = [];
      if (spelled.repeats) {
        after.push(`${plural(spelled.repeats, 'word')} then matched another word of the list and ` +
          `${spelled.repeats === 1 ? 'was' : 'were'} left out as already in the list`);
      }
      if (spelled.too_long) {
        after.push(`${plural(spelled.too_long, 'word')} came to more than 15 letters and ` +
          `${spelled.too_long === 1 ? 'was' : 'were'} left out`);
      }
      if (after.length) line += ` Of them, ${after.join('; ')}.`;
      lines.push(line);
    }
    return lines;
  }

  // What a fitting made, told from its files and its summary. `rule` is the
  // letters' rule it ran with; `rebuilt`, that it is the run again without
  // the English ranking, for a list that does not look English.
  function fittedOutcome(result, dictionary, leftOut, counts, listName, rule, rebuilt) {
    if (result.failure !== undefined) return unfinished('Wordkiln', result, 'The word list');
    if (ranOutOfMemory(result)) return outOfMemory('Wordkiln', 'The word list');
    const { summary } = result;
    const warning = (id) => summary.warnings.filter((line) => line.warning === id);
    if (warning('program').length) {
      return { tone: 'failed', headline: `${listName} is a program, not a word list. No dictionary is offered.`,
        lines: ['Choose a text file of words, one a line or separated by spaces.'] };
    }
    if (!counts) return failedOutcome(result, dictionary);
    const offers = [{ name: dictionary, bytes: result.files[dictionary], label: 'Download',
      onName: suggestDictionaryName }];
    const lines = [];
    let tone = result.status === 0 ? 'ok' : 'warn';
    if (rebuilt) {
      tone = 'warn';
      lines.push('The list does not look English: few of the commonest English words are in it. So that English ' +
        'does not decide which of its words stay, the page built it again without “Keep the most common English ' +
        'words first”, and this is that dictionary. A rank file of the list\'s language, such as a frequency ' +
        'list, ranks its words instead.');
    }
    const { words } = summary.end;
    const [found] = summary.of('left_out');
    const left = { full_bucket: 0, not_letters: 0, duplicate: 0, too_long: 0, names: 0, ...found };
    const lost = left.full_bucket + left.not_letters + left.duplicate + left.too_long + left.names;
    let headline;
    if (!words) {
      tone = 'warn';
      headline = `The dictionary ${dictionary} is written, but it holds no words${noWordsCause(summary)}`;
    } else if (!lost) {
      headline = `The dictionary ${dictionary} is ready, with all ${plural(words, 'word')} of the list.`;
    } else {
      headline = `The dictionary ${dictionary} is ready, with ${plural(words, 'word')}; ` +
        `${plural(lost, 'word')} of the list ${lost === 1 ? 'was' : 'were'} left out so that it fits the game.`;
    }
    const sources = summary.of('source').sort((a, b) => a.index - b.index);
    if (lost) {
      const seen = examplesOf(left, result.files[leftOut]);
      const causes = [];
      const full = bucketsLeftOut(summary);
      if (left.full_bucket) {
        causes.push(`${plural(left.full_bucket, 'word')} beyond the game's ${BUCKET_LIMIT} of one length and ` +
          `first letter, in ${full.size === 1 ? 'one bucket' : `${full.size} buckets`}: ${namedBuckets(full)}`);
      }
      if (left.not_letters) {
        causes.push(`${plural(left.not_letters, 'word')} that ${left.not_letters === 1 ? 'is' : 'are'} not ` +
          `letters A to Z only${example(seen.notLetters)}`);
      }
      if (left.duplicate) {
        causes.push(`${plural(left.duplicate, 'word')} already in the list (in any mix of capitals)` +
          example(seen.duplicates));
      }
      if (left.too_long) causes.push(`${plural(left.too_long, 'word')} longer than 15 letters${example(seen.tooLong)}`);
      if (left.names) {
        causes.push(`${plural(left.names, 'word')} written only with a capital${example(seen.names)}: names and ` +
          'abbreviations, which word games do not take');
      }
      lines.push(`Left out: ${causes.join('; ')}.`);
      if (warning('unranked_full_buckets').length) {
        lines.push(`Each full bucket kept its first ${BUCKET_LIMIT} words in the list's order. To keep the best ` +
          'words instead, add a rank file, such as a frequency list, and build again.');
      } else if (left.full_bucket) {
        lines.push(`Each full bucket kept its ${BUCKET_LIMIT} best words: as ` +
          `${sources.map(sourceName).join(', then ')} rank them, then in the list's order.`);
      }
      offers.push({ name: leftOut, bytes: result.files[leftOut], label: 'Download the words left out,' });
    }
    lines.push(...spelledLines(summary));
    // Only a fold gives this warning: German spelling would have written them otherwise.
    const [umlauts] = warning('umlauts');
    if (umlauts && rule === 'fold') {
      lines.push({
        text: `${plural(umlauts.words, 'word')} of the list ${umlauts.words === 1 ? 'holds' : 'hold'} Ä, Ö or Ü, ` +
          'spelled here as A, O and U (Mädchen as MADCHEN). German spells them AE, OE and UE (MAEDCHEN): if the ' +
          'list is German, build it again with German spelling.',
        action: { label: 'Build again with German spelling', className: 'again-german',
          run: () => buildAgain('german') },
      });
    }
    for (const line of summary.of('encoding')) {
      if (line.found) {
        lines.push(`The list is not UTF-8, so it was read as ${line.encoding === 'windows-1252' ? 'Windows-1252, ' +
          'as Windows Notepad saves “ANSI” text' : line.encoding}. If its letters beyond A to Z came out wrong, ` +
          'save the list as UTF-8 and build again.');
      }
    }
    const unmatched = new Set(warning('source_unmatched').map((line) => line.index));
    for (const source of sources) {
      if (unmatched.has(source.index)) {
        tone = 'warn';
        lines.push(`The rank file ${source.name} knew no word of the list, so it decided nothing: is it the ` +
          'right file, in the language of the list?');
      } else if (source.english) {
        // Ranked first, they rank above every other word, and no bucket has 2000 of them: all stay.
        lines.push(`${plural(source.matched, 'word')} of the list ${source.matched === 1 ? 'is a' : 'are'} ` +
          `common English word${source.matched === 1 ? '' : 's'}, all kept.`);
      } else {
        lines.push(`The rank file ${source.name} knew ${plural(source.matched, 'word')} of the list (of its ` +
          `${plural(source.words, 'word')}).`);
      }
    }
    if (result.status !== 0) {
      const reason = summary.errors.map((line) => line.reason).find((text) => text);
      lines.push('The dictionary works as it is, but the file of the words left out could not be made' +
        `${reason ? ` (${reason})` : ''}.`);
      offers.splice(1);
    }
    if (words) lines.push('Save the dictionary in the game\'s folder, then point the game at it below.');
    return { tone, headline, lines, offers };
  }

  // The same build with another rule for the letters beyond A to Z.
  function buildAgain(rule) {
    const choice = letterChoices.find((button) => button.value === rule);
    choice.checked = true;
    // The button goes with the result: the focus goes to the choice it made.
    choice.focus();
    form.requestSubmit();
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
    const name = file ? file.name : 'words.txt';
    if (!usableName(name)) {
      unusableName(region, name, 'Wordkiln');
      return;
    }
    const fit = fitBox.checked;
    const english = fit && englishBox.checked;
    const rule = (letterChoices.find((choice) => choice.checked) || { value: 'fold' }).value;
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
      // Read for each run: the bytes go over to the run's worker. Words
      // typed or pasted are taken as UTF-8 text with the page's line ends.
      const text = pasted.value;
      const readAll = async () => {
        const inputs = [{ name, data: file ? await readInput(file) : new TextEncoder().encode(text).buffer }];
        for (const rank of rankFiles) inputs.push({ name: rank.name, data: await readInput(rank) });
        return inputs;
      };
      // With `--name=value` and `--`, no file name is taken for an option.
      const run = async (withEnglish) => runProgram('Wordkiln', fit ?
        ['--fit', ...(withEnglish ? ['--english'] : []), ...rankNames.map((rank) => `--rank=${rank}`),
          `--letters=${rule}`, `--dropped=${leftOut}`, '--', name, dictionary] :
        ['--', name, dictionary], await readAll(), fit ? [dictionary, leftOut] : [dictionary]);
      let result = await run(english);
      // The English ranking is for English lists: for another, the page builds without it, as it tells.
      const notEnglish = english && result.summary.warnings.some((line) => line.warning === 'not_english') &&
        result.summary.end && result.summary.end.dictionary === 'whole';
      if (notEnglish) result = await run(false);
      // A whole dictionary, even when a full bucket failed the run.
      const { end } = result.summary;
      const whole = result.files && result.files[dictionary] && end && end.dictionary === 'whole';
      const counts = whole ? readCounts(result.files[dictionary]) : null;
      const outcome = fit ? fittedOutcome(result, dictionary, leftOut, counts, name, rule, notEnglish) :
        outcomeOf(result, dictionary, counts);
      const reason = dictionaryNameReason(name, dictionary);
      if (reason && outcome.tone !== 'failed') outcome.lines.push(reason);
      showRun(region, 'Wordkiln', result, outcome);
      if (outcome.tone !== 'failed') suggestDictionaryName(dictionary);
      if (counts) showGrid(picture, counts, bucketsLeftOut(result.summary), `Buckets of ${dictionary}`, fit);
    });
  });
})();
