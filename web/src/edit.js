// Change a dictionary: find words and list buckets with Wordsift --match, save the changes with
// Wordkiln --add and --remove, and compare with another dictionary through Wordsift --not-in.
'use strict';

(() => {
  // A run per pause in the typing, not per key.
  const SEARCH_DELAY = 250;
  // A whole bucket fits; a search of more offers the rest as a file.
  const SHOWN_WORDS = 2000;
  const NAMED_WORDS = 20;
  const byId = (id) => document.getElementById(id);
  const openInput = byId('edit-file');
  const openBusy = byId('edit-open-busy');
  const openRegion = byId('edit-open-result');
  const picture = byId('edit-picture');
  const searchBox = byId('edit-search');
  const searchBusy = byId('edit-search-busy');
  const foundRegion = byId('edit-found');
  const wordsBox = byId('edit-words');
  const pickStatus = byId('edit-picked');
  const form = byId('edit-form');
  const addBox = byId('edit-add');
  const removeBox = byId('edit-remove');
  const nameField = byId('edit-name');
  const saveRegion = byId('edit-result');
  const compareForm = byId('edit-compare-form');
  const otherInput = byId('edit-other');
  const toAddRegion = byId('edit-compare-add');
  const toRemoveRegion = byId('edit-compare-remove');
  const applyBox = byId('edit-apply-box');
  const applyButton = byId('edit-apply');
  const applied = byId('edit-applied');

  // The file being changed: as chosen (what Wordkiln edits), and as the
  // dictionary Wordsift reads (the same bytes, or a list made into one).
  let opened = null;
  acceptDrops(openInput);
  acceptDrops(otherInput);

  // A copy for each run: a run takes its buffers over.
  const given = (name, bytes) => ({ name, data: bytes.slice().buffer });

  // `wanted`, or a name like it that none of `taken` has.
  function freeName(wanted, taken) {
    const stem = stemOf(wanted);
    const ending = wanted.slice(stem.length);
    let name = wanted;
    for (let n = 2; taken.includes(name); ++n) name = `${stem}-${n}${ending}`;
    return name;
  }

  // The name itself when it is a DOS name for a dictionary, in its own capitals.
  function dosName(name) {
    const dos = dictionaryName(name);
    return dos.toLowerCase() === name.toLowerCase() ? name : dos;
  }

  const linesOf = (bytes) => textOf(bytes).split('\n').filter((line) => line !== '');

  function namedWords(words, total) {
    const named = words.slice(0, NAMED_WORDS).join(', ');
    return total > NAMED_WORDS ? `${named} and ${(total - NAMED_WORDS).toLocaleString('en')} more` : named;
  }

  // Files of words to add or remove, in the order chosen: the player's files
  // and the lists of a comparison, each read when the dictionary is saved.
  function fileList(input, chosen, list, clear) {
    const files = [];
    const show = () => {
      list.replaceChildren(...files.map((file) =>
        element('li', {}, `${shownText(file.name)} (${byteCount(file.size)})`)));
      chosen.hidden = files.length === 0;
    };
    const put = (file) => {
      const at = files.findIndex((other) => other.name === file.name && other.made && file.made);
      if (at >= 0) files.splice(at, 1, file);
      else files.push(file);
      show();
    };
    acceptDrops(input);
    input.addEventListener('change', () => {
      for (const file of input.files) put({ name: file.name, size: file.size, read: () => readInput(file) });
      input.value = '';
    });
    clear.addEventListener('click', () => {
      files.length = 0;
      show();
      input.focus();
    });
    return {
      files,
      // A list the page made, such as a comparison's: one of each name.
      add: (name, bytes) => put({ name, size: bytes.length, made: true, read: async () => bytes }),
    };
  }
  const addFiles = fileList(byId('edit-add-files'), byId('edit-add-chosen'), byId('edit-add-list'),
    byId('edit-add-clear'));
  const removeFiles = fileList(byId('edit-remove-files'), byId('edit-remove-chosen'), byId('edit-remove-list'),
    byId('edit-remove-clear'));

  // Why Wordsift would not read a file as a dictionary, in the player's words.
  function unreadable(result, name, size) {
    const { errors } = result.summary;
    const error = (...ids) => errors.find((line) => ids.includes(line.error));
    const refused = error('not_a_dictionary');
    if (refused && refused.found === 'program') {
      return { tone: 'failed', headline: `${name} is a program, not a dictionary or a word list.`,
        lines: ['Choose the .dct file beside the game (such as DICT.DCT), or a word list.'] };
    }
    if (error('read_counts')) {
      return { tone: 'failed',
        headline: `${name} is not a dictionary: at ${byteCount(size)} it is shorter than any dictionary.`,
        lines: ['Choose the .dct file beside the game, or your copy of it.'] };
    }
    if (error('seek_words', 'read_words')) {
      return { tone: 'failed', headline: `${name} is cut short: it ends before all the words its table promises.`,
        lines: ['Choose the whole file, or your copy of it.'] };
    }
    const reason = errors.map((line) => line.reason).find((text) => text);
    return { tone: 'failed', headline: `${name} could not be read: Wordsift stopped${reason ? ` (${reason})` : ''}.`,
      lines: ['The details below show all it printed.'] };
  }

  // Why a word list does not go into the game as it is.
  function unfitting(result, name) {
    const { summary } = result;
    const unpacked = summary.errors.find((line) => line.error === 'unpackable');
    const advice = ['Make a dictionary of it with “Build a dictionary” above, with “Fit the list into the game” ' +
      'on, then open that dictionary here.'];
    if (unpacked) {
      return { tone: 'failed', headline: `${name} is a word list that does not go into the game as it is: ` +
        `the word “${unpacked.word}” holds a character that is not a letter.`, lines: advice };
    }
    if (summary.of('bucket').length) {
      return { tone: 'failed', headline: `${name} is a word list that does not go into the game as it is: it ` +
        `has more than ${BUCKET_LIMIT} words of one length and first letter.`, lines: advice };
    }
    if (summary.end && summary.end.dictionary === 'whole' && !summary.end.words) {
      return { tone: 'failed', headline: `${name} holds no word the game can use.`,
        lines: ['Choose a dictionary, or a word list of words of 2 to 15 letters A to Z.'] };
    }
    return { tone: 'failed', headline: `${name} could not be made into a dictionary: Wordkiln stopped.`,
      lines: ['The details below show all it printed.'] };
  }

  // The file as a dictionary Wordsift reads: {work, kind, words, result,
  // program} or {outcome, result, program} when it is none and makes none.
  async function asDictionary(name, bytes) {
    const listing = freeName('listing.txt', [name]);
    const listed = await runProgram('Wordsift', ['--', name, listing], [given(name, bytes)], [listing]);
    if (listed.failure !== undefined) {
      return { result: listed, program: 'Wordsift', outcome: unfinished('Wordsift', listed, name) };
    }
    if (ranOutOfMemory(listed)) return { result: listed, program: 'Wordsift', outcome: outOfMemory('Wordsift', name) };
    if (listed.status === 0 && listed.summary.end) {
      return { work: { name, bytes }, kind: 'dictionary', words: listed.summary.end.words, result: listed,
        program: 'Wordsift' };
    }
    const refused = listed.summary.errors.find((line) => line.error === 'not_a_dictionary');
    if (!refused || refused.found !== 'text') {
      return { result: listed, program: 'Wordsift', outcome: unreadable(listed, name, bytes.length) };
    }
    const made = freeName(dictionaryName(name), [name]);
    const built = await runProgram('Wordkiln', ['--', name, made], [given(name, bytes)], [made]);
    if (built.failure !== undefined) {
      return { result: built, program: 'Wordkiln', outcome: unfinished('Wordkiln', built, name) };
    }
    if (ranOutOfMemory(built)) return { result: built, program: 'Wordkiln', outcome: outOfMemory('Wordkiln', name) };
    const { end } = built.summary;
    if (built.status !== 0 || !end || end.dictionary !== 'whole' || !end.words || !built.files[made]) {
      return { result: built, program: 'Wordkiln', outcome: unfitting(built, name) };
    }
    return { work: { name: made, bytes: built.files[made] }, kind: 'list', words: end.words, result: built,
      program: 'Wordkiln' };
  }

  const openedWords = (read) => (read.words ? `of ${plural(read.words, 'word')}` : 'that holds no words');

  function reset() {
    picture.replaceChildren();
    clearResult(foundRegion);
    delete foundRegion.dataset.query;
    wordsBox.replaceChildren();
    pickStatus.textContent = '';
    for (const region of [saveRegion, toAddRegion, toRemoveRegion]) clearResult(region);
    applyBox.hidden = true;
    applied.textContent = '';
    compared = null;
  }

  // A later choice wins over an earlier one still opening.
  let openings = 0;
  openInput.addEventListener('change', async () => {
    const file = openInput.files[0];
    const chosen = ++openings;
    opened = null;
    reset();
    if (!file) return;
    if (!usableName(file.name)) {
      unusableName(openRegion, file.name, 'Wordsift');
      return;
    }
    await busyWhile(openBusy, openRegion, 'Wordsift', async () => {
      const bytes = new Uint8Array(await readInput(file));
      const read = await asDictionary(file.name, bytes);
      if (chosen !== openings) return;
      if (read.outcome) {
        showRun(openRegion, read.program, read.result, read.outcome);
        return;
      }
      opened = { name: file.name, bytes, work: read.work, words: read.words };
      showRun(openRegion, read.program, read.result, {
        tone: 'ok',
        headline: `${file.name} is open: a ${read.kind === 'list' ? 'word list' : 'dictionary'} ${openedWords(read)}.`,
        lines: ['Find words, or click a square of the picture to see its words; then say what to add and what ' +
          'to remove, and save. Your file stays as it is: saving makes a new one.'],
      });
      if (nameField.value === '' || nameField.value === nameField.dataset.suggested) {
        nameField.value = dosName(file.name);
        nameField.dataset.suggested = nameField.value;
      }
      picture.append(element('p', { class: 'hint' }, 'Click a square, or move to it with the arrow keys and ' +
        'press Enter, to list its words under “Find words”.'));
      showGrid(picture, readCounts(read.work.bytes), new Map(), `Buckets of ${file.name}`);
      if (searchBox.value.trim()) search();
    });
  });

  // Lists the words of the open dictionary that match `patterns`, as
  // Wordsift matches them; `told(count)` says what they are. A later list
  // wins over one still running.
  let asked = 0;
  async function listWords(patterns, told) {
    const mine = ++asked;
    const { work } = opened;
    const found = freeName('found.txt', [work.name]);
    let result;
    searchBusy.textContent = 'Running Wordsift…';
    try {
      result = await runProgram('Wordsift', [...patterns.map((pattern) => `--match=${pattern}`), '--', work.name,
        found], [given(work.name, work.bytes)], [found]);
    } catch (error) {
      if (mine === asked) showProblem(foundRegion, error.message);
      return;
    } finally {
      if (mine === asked) searchBusy.textContent = '';
    }
    if (mine !== asked || !opened || opened.work !== work) return;
    wordsBox.replaceChildren();
    const query = patterns.join(' ');
    // Only a listing Wordsift says it wrote whole: a file of that name may be another.
    const { end } = result.failure === undefined ? result.summary : {};
    if (result.failure !== undefined || ranOutOfMemory(result)) {
      showRun(foundRegion, 'Wordsift', result, unfinished('Wordsift', result, opened.name));
      foundRegion.dataset.query = query;
      return;
    }
    if (result.status !== 0 || !end || end.listing !== 'whole') {
      const reason = result.summary.errors.map((line) => line.reason || line.option).find((text) => text);
      showRun(foundRegion, 'Wordsift', result, {
        tone: 'failed',
        headline: `Wordsift could not look for ${query}${reason ? `: ${reason}` : ''}.`,
        lines: ['Type letters A to Z, ? for one letter and * for any run of letters, such as QI, Q? or *ZZ*.'],
      });
      foundRegion.dataset.query = query;
      return;
    }
    const bytes = result.files[found];
    const words = linesOf(bytes);
    const lines = [];
    if (words.length) lines.push('Click a word to put it among the words to remove; click it again to take it back.');
    if (words.length > SHOWN_WORDS) {
      lines.push(`The first ${SHOWN_WORDS.toLocaleString('en')} are shown; the file below holds them all.`);
    }
    showRun(foundRegion, 'Wordsift', result, {
      tone: words.length ? 'ok' : 'warn',
      headline: told(words.length),
      lines,
      offers: words.length ? [{ name: 'found.txt', bytes, label: 'Download the words found,' }] : [],
    });
    if (words.length) showWordButtons(words.slice(0, SHOWN_WORDS), told(words.length));
    foundRegion.dataset.query = query;
  }

  function showWordButtons(words, title) {
    const list = element('ul', { class: 'words', 'aria-label': title });
    for (const word of words) {
      const button = element('button', { type: 'button', class: 'word', 'data-word': word, 'aria-pressed': 'false' },
        word);
      list.append(element('li'));
      list.lastChild.append(button);
    }
    wordsBox.append(list);
    showPicked();
  }

  // The words of a box, as the programs split them: at spaces and line ends.
  const wordsIn = (box) => box.value.split(/\s+/).filter((word) => word !== '');

  // Marks the words shown that the words to remove name.
  function showPicked() {
    const picked = new Set(wordsIn(removeBox).map((word) => word.toUpperCase()));
    for (const button of wordsBox.querySelectorAll('button.word')) {
      button.setAttribute('aria-pressed', String(picked.has(button.dataset.word.toUpperCase())));
    }
  }

  wordsBox.addEventListener('click', (event) => {
    const button = event.target.closest('button.word');
    if (!button) return;
    const { word } = button.dataset;
    const words = wordsIn(removeBox);
    const others = words.filter((typed) => typed.toUpperCase() !== word.toUpperCase());
    const picking = others.length === words.length;
    removeBox.value = (picking ? [...words, word] : others).join('\n');
    pickStatus.textContent = picking ? `${word} is among the words to remove.` :
      `${word} is no longer among the words to remove.`;
    showPicked();
  });
  removeBox.addEventListener('input', showPicked);

  let searchTimer = 0;
  function search() {
    clearTimeout(searchTimer);
    const patterns = wordsIn(searchBox);
    if (!patterns.length) {
      // Nothing asked: nothing found, and a search still running is let go.
      ++asked;
      searchBusy.textContent = '';
      clearResult(foundRegion);
      delete foundRegion.dataset.query;
      wordsBox.replaceChildren();
      return;
    }
    if (!opened) {
      showProblem(foundRegion, 'Open a dictionary or a word list first, then find words in it.');
      return;
    }
    const query = patterns.join(' ');
    const of = opened.name;
    listWords(patterns, (count) => (count ?
      `${plural(count, 'word')} of ${of} ${count === 1 ? 'matches' : 'match'} ${query}.` :
      `No word of ${of} matches ${query}.`));
  }
  const searchSoon = () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(search, SEARCH_DELAY);
  };
  // A box emptied at once (by its own clear button, or a script) may say only "change".
  searchBox.addEventListener('input', searchSoon);
  searchBox.addEventListener('change', searchSoon);
  searchBox.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      search();
    }
  });

  // A square of the grid lists its bucket: its first letter, then one ? a letter.
  function listBucket(cell) {
    if (!opened) return;
    const length = Number(cell.dataset.row) + MIN_LENGTH;
    const letter = letterAt(Number(cell.dataset.column));
    const of = opened.name;
    const what = `of ${length} letters starting with ${letter}`;
    listWords([letter + '?'.repeat(length - 1)], (count) => (count ? `${of} holds ${plural(count, 'word')} ${what}.` :
      `${of} holds no word ${what}.`));
  }
  picture.addEventListener('click', (event) => {
    const cell = event.target.closest('td[data-row]');
    if (cell) listBucket(cell);
  });
  picture.addEventListener('keydown', (event) => {
    const cell = event.target.closest('td[data-row]');
    if (cell && (event.key === 'Enter' || event.key === ' ')) {
      event.preventDefault();
      listBucket(cell);
    }
  });

  // Where the words of each file to add or remove came from, by the summary's index.
  const fromWhere = (source) => (source.typed ? 'that you typed' : `of ${source.name}`);

  function countsFrom(lines, sources) {
    return lines.sort((a, b) => a.index - b.index).map((line) => (line.words ?
      `${plural(line.words, 'word')} ${fromWhere(sources[line.index])}` :
      `no word ${fromWhere(sources[line.index])}`)).join(', ');
  }

  // What the save came to, told from Wordkiln's summary.
  // `before`: the words of `source` as it was opened.
  function savedOutcome(result, name, made, adds, removes, source, before) {
    const what = `${source} with its words to add`;
    if (result.failure !== undefined) return unfinished('Wordkiln', result, what);
    if (ranOutOfMemory(result)) return outOfMemory('Wordkiln', what);
    const { summary } = result;
    const { end } = summary;
    const bytes = result.files[made];
    if (!end || end.dictionary !== 'whole' || !bytes) {
      const unpacked = summary.errors.find((line) => line.error === 'unpackable');
      if (unpacked) {
        return { tone: 'failed', headline: `Nothing was saved: the word “${unpacked.word}” holds a character that ` +
          'is not a letter.', lines: ['Every word to add must be letters A to Z only (no apostrophe, hyphen or ' +
          'digit). Change or take out that word, and save again.'] };
      }
      const reason = summary.errors.map((line) => line.reason).find((text) => text);
      return { tone: 'failed', headline: `Nothing was saved: Wordkiln stopped${reason ? ` (${reason})` : ''}.`,
        lines: ['The details below show all it printed.'] };
    }
    const lines = [];
    let tone = 'ok';
    const added = summary.of('added');
    const [removed] = summary.of('removed');
    const full = summary.of('bucket');
    const lost = full.reduce((total, line) => total + line.left_out, 0);
    if (added.length) {
      // The words given are told, and those that went in follow from the counts.
      const given = added.reduce((total, line) => total + line.words, 0);
      const fresh = Math.max(0, end.words - before + (removed ? removed.words : 0));
      lines.push(`Added: ${fresh ? plural(fresh, 'word') : 'no word'} (the words to add: ` +
        `${countsFrom(added, adds)}).`);
      const held = given - fresh - lost;
      if (held > 0) {
        lines.push(`${held === 1 ? 'One' : held.toLocaleString('en')} of the words to add ${held === 1 ? 'was' : 'were'} ` +
          `in ${source} already, or given twice: not added again.`);
      }
    }
    if (removed) {
      lines.push(`Removed: ${removed.words ? plural(removed.words, 'word') : 'no word'} (the words to remove: ` +
        `${countsFrom(summary.of('removal'), removes)}).`);
      const absent = summary.of('not_removed').map((line) => line.word);
      if (absent.length) {
        tone = 'warn';
        const one = absent.length === 1;
        lines.push(`${one ? 'One word' : plural(absent.length, 'word')} to remove ${one ? 'was' : 'were'} in ` +
          `neither ${source} nor the words to add, so nothing was removed for ${one ? 'it' : 'them'}: ` +
          `${namedWords(absent, absent.length)}.`);
      }
    }
    if (full.length) {
      tone = 'warn';
      lines.push(`The game holds at most ${BUCKET_LIMIT} words of one length and first letter, so ` +
        `${plural(lost, 'word')} did not fit and ${lost === 1 ? 'was' : 'were'} left out, the last ones given: ` +
        `${full.map((line) => `${line.length} letters starting with ${line.letter} ` +
          `(${line.left_out.toLocaleString('en')})`).join(', ')}.`);
    }
    lines.push('Put it in the game\'s folder: under the name the game loads (such as DICT.DCT), in place of ' +
      'the old one you backed up, or under a name of its own, and point the game at it below.');
    return {
      tone,
      headline: end.words ? `The dictionary ${name} is ready, with ${plural(end.words, 'word')}.` :
        `The dictionary ${name} is saved, but it holds no words.`,
      lines,
      offers: [{ name, bytes, label: 'Download' }],
    };
  }

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    if (!opened) {
      showProblem(saveRegion, 'Open a dictionary or a word list first, then say what to add and remove.');
      return;
    }
    const typed = nameField.value.trim();
    const name = typed ? dosName(typed) : dosName(opened.name);
    const chosen = [...addFiles.files, ...removeFiles.files];
    const unusable = chosen.find((file) => !usableName(file.name));
    if (unusable) {
      unusableName(saveRegion, unusable.name, 'Wordkiln');
      return;
    }
    await whileBusy(form, saveRegion, 'Wordkiln', async () => {
      const { bytes, name: source, words: before } = opened;
      const inputs = [given(source, bytes)];
      const taken = () => inputs.map((input) => input.name);
      // Typed words go in as small lists of their own, before the files.
      const sources = async (box, files, typedName) => {
        const list = [];
        if (wordsIn(box).length) {
          list.push({ typed: true, name: freeName(typedName, taken()) });
          inputs.push({ name: list[list.length - 1].name, data: new TextEncoder().encode(box.value).buffer });
        }
        for (const file of files.files) {
          const data = await file.read();
          list.push({ name: freeName(file.name, taken()) });
          inputs.push({ name: list[list.length - 1].name, data: data instanceof Uint8Array ? data.slice().buffer : data });
        }
        return list;
      };
      const adds = await sources(addBox, addFiles, 'words-to-add.txt');
      const removes = await sources(removeBox, removeFiles, 'words-to-remove.txt');
      const made = freeName(name, taken());
      const args = [...adds.map((list) => `--add=${list.name}`),
        ...removes.map((list) => `--remove=${list.name}`), '--', source, made];
      const result = await runProgram('Wordkiln', args, inputs, [made]);
      const outcome = savedOutcome(result, name, made, adds, removes, source, before);
      if (typed && name !== typed) {
        outcome.lines.push(`A dictionary is saved under a DOS name, of up to 8 letters A to Z or digits and .dct, ` +
          `so “${typed}” is offered as ${name}.`);
      }
      showRun(saveRegion, 'Wordkiln', result, outcome);
      if (outcome.tone !== 'failed') suggestDictionaryName(name);
    });
  });

  // The two lists of the last comparison, to apply.
  let compared = null;

  function lackedOutcome(result, file, has, lacks, what) {
    if (result.failure !== undefined) return unfinished('Wordsift', result, has);
    if (ranOutOfMemory(result)) return outOfMemory('Wordsift', has);
    if (result.status !== 0 || !result.summary.end || result.summary.end.listing !== 'whole') {
      const reason = result.summary.errors.map((line) => line.reason).find((text) => text);
      return { tone: 'failed', headline: `Wordsift could not compare ${has} with ${lacks}` +
        `${reason ? ` (${reason})` : ''}.`, lines: ['The details below show all it printed.'] };
    }
    const bytes = result.files[file.made];
    const words = linesOf(bytes);
    if (!words.length) return { tone: 'ok', headline: `${has} has no word that ${lacks} lacks.` };
    return {
      tone: 'ok',
      headline: `${has} has ${plural(words.length, 'word')} that ${lacks} lacks: the words to ${what}.`,
      lines: [`${namedWords(words, words.length)}.`],
      offers: [{ name: file.offered, bytes, label: `Download the words to ${what},` }],
    };
  }

  compareForm.addEventListener('submit', async (event) => {
    event.preventDefault();
    const file = otherInput.files[0];
    for (const region of [toAddRegion, toRemoveRegion]) clearResult(region);
    applyBox.hidden = true;
    applied.textContent = '';
    compared = null;
    if (!opened) {
      showProblem(toAddRegion, 'Open a dictionary or a word list first, then the one to compare it with.');
      return;
    }
    if (!file) {
      showProblem(toAddRegion, 'Choose the dictionary to compare with, or drop it on the box, first.');
      return;
    }
    if (!usableName(file.name)) {
      unusableName(toAddRegion, file.name, 'Wordsift');
      return;
    }
    await whileBusy(compareForm, toAddRegion, 'Wordsift', async () => {
      const read = await asDictionary(file.name, new Uint8Array(await readInput(file)));
      if (read.outcome) {
        showRun(toAddRegion, read.program, read.result, read.outcome);
        return;
      }
      const mine = opened.work;
      const other = { name: freeName(read.work.name, [mine.name]), bytes: read.work.bytes };
      const files = () => [given(mine.name, mine.bytes), given(other.name, other.bytes)];
      const names = [mine.name, other.name];
      const toAdd = { offered: 'added.txt', made: freeName('added.txt', names) };
      const toRemove = { offered: 'removed.txt', made: freeName('removed.txt', names) };
      // The words each lacks: Wordsift --not-in, one way and the other.
      const [adding, removing] = await Promise.all([
        runProgram('Wordsift', [`--not-in=${mine.name}`, '--', other.name, toAdd.made], files(), [toAdd.made]),
        runProgram('Wordsift', [`--not-in=${other.name}`, '--', mine.name, toRemove.made], files(), [toRemove.made]),
      ]);
      const adds = lackedOutcome(adding, toAdd, file.name, opened.name, 'add');
      const removes = lackedOutcome(removing, toRemove, opened.name, file.name, 'remove');
      showRun(toAddRegion, 'Wordsift', adding, adds);
      showRun(toRemoveRegion, 'Wordsift', removing, removes);
      if (adds.tone === 'failed' || removes.tone === 'failed') return;
      compared = { to: file.name, add: adding.files[toAdd.made], remove: removing.files[toRemove.made] };
      applyBox.hidden = !(compared.add.length || compared.remove.length);
    });
  });

  applyButton.addEventListener('click', () => {
    if (!compared) return;
    if (compared.add.length) addFiles.add('added.txt', compared.add);
    if (compared.remove.length) removeFiles.add('removed.txt', compared.remove);
    const put = [];
    if (compared.add.length) put.push('added.txt among the files of words to add');
    if (compared.remove.length) put.push('removed.txt among those to remove');
    applied.textContent = `Now ${put.join(', and ')}: Save makes a dictionary of the words of ` +
      `${shownText(compared.to)}.`;
  });
})();
