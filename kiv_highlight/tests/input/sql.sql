-- comment
SELECT name, COUNT(*) FROM users WHERE id = 42 AND note = 'it''s';
